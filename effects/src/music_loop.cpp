#include "rupina/effects/music_loop.hpp"

namespace rupina::effects {

void m1Tick(window::Form& form) {
    form.timer("M2").setEnabled(true);
    form.timer("M1").setEnabled(false);
}

void m2Tick(window::Form& form) {
    form.timer("M3").setEnabled(true);
    form.timer("M2").setEnabled(false);
}

void m3Tick(window::Form& form, platform::Mci& mci) {
    // Closing first makes the play start from the top, however far the
    // tune had got.
    mci.sendMci(R"(close "game.mp3")");
    mci.sendMci(R"(play "game.mp3")");
    form.timer("M1").setEnabled(true);
    form.timer("M3").setEnabled(false);
}

}  // namespace rupina::effects
