// SPDX-License-Identifier: MIT
#pragma once

#include "rupina/core/random.hpp"
#include "rupina/platform/mci.hpp"
#include "rupina/platform/timer.hpp"
#include "rupina/platform/url_launcher.hpp"

namespace rupina::window {

// What a game asks of the world outside the window: ticks, sound, a browser
// and chance. The game gets Qt's versions; tests get a virtual clock and
// recorders.
struct Services {
    platform::Clock& clock;
    platform::Mci& mci;
    platform::UrlLauncher& browser;
    core::UniformSource random;
};

}  // namespace rupina::window
