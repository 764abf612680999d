// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <vector>

namespace rupina::window {

// The settings Qt reads from the environment once, as the application
// connects to the display, that the game chooses for itself. One so far:
//
// QT_XCB_NO_MITSHM. On X11, Qt hands its painted pixels to the X server
// through shared memory and then, before each paint over the pixels it sent
// last, waits for the server to be done with them: a round trip for nearly
// every frame. The game's frames are small (the celebration's is a column a
// few pixels wide, 33 times a second): sending those few pixels down the
// connection spares the window thread the wait, and costs the server less,
// not more.
inline constexpr const char* kGameDisplaySettings[][2] = {{"QT_XCB_NO_MITSHM", "1"}};

// While it lives, each of those settings is in the environment, unless the
// player has set it already, whose value is then left as it is. Once Qt has
// started it is gone again, so that nothing the game starts (the browser,
// which may itself be a Qt program) inherits the game's choice.
class GameDisplaySettings {
public:
    GameDisplaySettings();
    ~GameDisplaySettings();
    GameDisplaySettings(const GameDisplaySettings&) = delete;
    GameDisplaySettings& operator=(const GameDisplaySettings&) = delete;

private:
    std::vector<QByteArray> set_;
};

}  // namespace rupina::window
