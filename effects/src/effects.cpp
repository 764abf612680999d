// SPDX-License-Identifier: MIT
#include "rupina/effects/effects.hpp"

#include "rupina/effects/clock.hpp"
#include "rupina/effects/fireworks.hpp"
#include "rupina/effects/marquee.hpp"
#include "rupina/effects/music_loop.hpp"
#include "rupina/effects/win_sequence.hpp"

namespace rupina::effects {

void attachEffects(window::GameHandlers& game) {
    // The form owns its timers and is the context of the win's connection, so
    // a handler goes with the form it reaches through when a restart replaces it.
    window::Form& form = game.form();
    window::Services& services = game.services();
    window::FormParts& parts = form.parts();
    parts.clockTimer.setHandler([&form] { clockTick(form); });
    parts.musicTimers[0]->setHandler([&form] { m1Tick(form); });
    parts.musicTimers[1]->setHandler([&form] { m2Tick(form); });
    parts.musicTimers[2]->setHandler([&form, &services] { m3Tick(form, services.mci); });
    for (const window::FormParts::Firework& firework : parts.fireworks) {
        firework.timer.setHandler(
            [&firework, &services] { fireworkTick(firework, services.random); });
    }
    parts.marqueeTimer.setHandler([&form] { mesTick(form); });
    QObject::connect(&game, &window::GameHandlers::solved, &form,
                     [&form, &services] { winSequence(form, services); });
}

}  // namespace rupina::effects
