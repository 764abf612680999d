// SPDX-License-Identifier: MIT
#include "rupina/effects/fireworks.hpp"

namespace rupina::effects {

void fireworkTick(const window::FormParts::Firework& firework, const core::UniformSource& random) {
    const int k = core::RandomIndex(static_cast<int>(kFireworkIntervals.size()), random);
    // A draw of 0.5 gives k = 1, an interval of 1100.
    firework.timer.setInterval(kFireworkIntervals[static_cast<std::size_t>(k)]);
    // The image's own visibility is the only on/off state, so nothing else needs updating.
    firework.image.setVisible(!firework.image.visible());
}

}  // namespace rupina::effects
