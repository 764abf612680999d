// SPDX-License-Identifier: MIT
// Plays both tunes of the current folder through the real player, one after
// the other, and goes; what it writes on stderr is the player's. Started by
// the tests with a stand-in for one of the player's libraries first on the
// library path.
#include <QCoreApplication>

#include "rupina/platform/mp3_mci.hpp"
#include "rupina/platform/testing/sound_seam.hpp"

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    rupina::platform::seam::WatchedMp3Mci mci;
    for (const char* command : {R"(play "game.mp3")", R"(play "seikou.mp3")"}) {
        mci.sendMci(command);
        if (!rupina::platform::seam::waitUntilIdle(mci)) {
            return 2;
        }
    }
    return rupina::platform::seam::playingSounds(mci).empty() ? 0 : 1;
}
