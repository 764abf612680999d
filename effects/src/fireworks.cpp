#include "rupina/effects/fireworks.hpp"

namespace rupina::effects {

void fireworkTick(window::Form& form, const Firework& firework, const core::UniformSource& random) {
    const int k = core::RandomIndex(static_cast<int>(kFireworkIntervals.size()), random);
    form.timer(firework.timer).setInterval(kFireworkIntervals[static_cast<std::size_t>(k)]);
    window::Control& image = form.control("hanabi", firework.hanabi);
    image.setVisible(!image.visible());
}

}  // namespace rupina::effects
