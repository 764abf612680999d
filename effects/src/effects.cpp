#include "rupina/effects/effects.hpp"

#include "rupina/effects/clock.hpp"
#include "rupina/effects/fireworks.hpp"
#include "rupina/effects/marquee.hpp"
#include "rupina/effects/music_loop.hpp"
#include "rupina/effects/win_sequence.hpp"

namespace rupina::effects {

void attachEffects(window::GameWindow& window) {
    // The window owns the form and its timers, so a handler can never outlive
    // the window it reaches through.
    window::Form& form = window.form();
    window::Services& services = window.services();
    form.timer("T").setHandler([&form] { clockTick(form); });
    form.timer("M1").setHandler([&form] { m1Tick(form); });
    form.timer("M2").setHandler([&form] { m2Tick(form); });
    form.timer("M3").setHandler([&form, &services] { m3Tick(form, services.mci); });
    for (const Firework& firework : kFireworks) {
        form.timer(firework.timer).setHandler([&form, &services, &firework] {
            fireworkTick(form, firework, services.random);
        });
    }
    form.timer("MesT").setHandler([&form] { mesTick(form); });
    window.onSolved = [&form, &services] { winSequence(form, services); };
}

}  // namespace rupina::effects
