#pragma once

#include <array>
#include <string_view>

#include "rupina/core/random.hpp"
#include "rupina/window/form.hpp"

namespace rupina::effects {

// Each firework image blinks on a timer of its own.
struct Firework {
    std::string_view timer;
    int hanabi;  // index into the hanabi image array
};

inline constexpr std::array<Firework, 3> kFireworks{{{"HnaT1", 0}, {"Hnat2", 1}, {"Hnat3", 2}}};

// How long an image stays as it is after a flip, picked at random each time.
inline constexpr std::array<int, 3> kFireworkIntervals{550, 1100, 2200};

// One tick of a firework's timer: pick its next wait, then flip its image.
void fireworkTick(window::Form& form, const Firework& firework, const core::UniformSource& random);

}  // namespace rupina::effects
