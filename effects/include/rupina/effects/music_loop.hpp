// SPDX-License-Identifier: MIT
#pragma once

#include "rupina/platform/mci.hpp"
#include "rupina/window/form.hpp"

namespace rupina::effects {

// The background music has no idea when it ends; three one-shot timers, each
// handing over to the next, restart it every 60 + 60 + 21 seconds.
void m1Tick(window::Form& form);
void m2Tick(window::Form& form);
// Starts "game.mp3" again from its beginning and the chain from M1.
void m3Tick(window::Form& form, platform::Mci& mci);

}  // namespace rupina::effects
