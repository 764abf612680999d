// SPDX-License-Identifier: MIT
#pragma once

#include "rupina/window/form.hpp"

namespace rupina::effects {

// How far the message moves on each tick of MesT, in twips.
inline constexpr int kMarqueeStep = 80;

// One tick of MesT: Mes moves left with Kao2 in front of it and kao behind;
// once the message and kao are wholly past the left edge, Mes and kao start
// again at the right edge, and Kao2 catches up on the following tick.
void mesTick(window::Form& form);

}  // namespace rupina::effects
