// SPDX-License-Identifier: MIT
#include "rupina/effects/music_loop.hpp"

namespace rupina::effects {

void m1Tick(window::Form& form) {
    const auto& music = form.parts().musicTimers;
    music[1]->setEnabled(true);
    music[0]->setEnabled(false);
}

void m2Tick(window::Form& form) {
    const auto& music = form.parts().musicTimers;
    music[2]->setEnabled(true);
    music[1]->setEnabled(false);
}

void m3Tick(window::Form& form, platform::Mci& mci) {
    // Closing first makes the play start from the top, however far the
    // tune had got.
    mci.sendMci(R"(close "game.mp3")");
    mci.sendMci(R"(play "game.mp3")");
    const auto& music = form.parts().musicTimers;
    music[0]->setEnabled(true);
    music[2]->setEnabled(false);
}

}  // namespace rupina::effects
