// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "rupina/core/random.hpp"
#include "rupina/window/form.hpp"

namespace rupina::effects {

// How long an image stays as it is after a flip, picked at random each time.
inline constexpr std::array<int, 3> kFireworkIntervals{550, 1100, 2200};

// One tick of a firework's timer (each image blinks on a timer of its own):
// pick its next wait, then flip its image.
void fireworkTick(const window::FormParts::Firework& firework, const core::UniformSource& random);

}  // namespace rupina::effects
