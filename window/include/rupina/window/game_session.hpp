// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

#include "rupina/window/game_handlers.hpp"
#include "rupina/window/game_window.hpp"

namespace rupina::window {

// Where the top left corner of a window's frame goes so that the window as
// the player sees it, frame included, is centred in `area` (the screen's free
// part). A window larger than the area keeps its frame's top left corner, and
// so its title bar, inside the area.
QPoint centredFramePosition(const QRect& area, const QSize& client, const QMargins& frame);

class FrameCentring;

// Keeps the one window and the game's handlers on it: a game is a form built
// from the design table and loaded; a restart unloads it and starts another
// on a fresh form, so nothing carries across.
class GameSession final : public QObject {
    Q_OBJECT
public:
    // `attach` is called with the handlers once each game's form is built
    // and before its load step, to hang the timed effects on that form.
    GameSession(const PictureLibrary& pictures, Services& services,
                std::function<void(GameHandlers&)> attach = {});
    ~GameSession();

    // Builds the window, loads its first game and shows it centred.
    void start();
    // Unloads the game, then loads a new one on a fresh form, centred again.
    void restart();

    GameWindow* window() { return window_.get(); }
    GameHandlers* handlers() { return handlers_.get(); }

    // How long the first window may take to paint before the game goes on
    // as if it had; counted on the game's clock.
    static constexpr int kFirstFrameLimitMs = 1000;

signals:
    // The player has closed the window.
    void closed();
    // Once per session: right after the first window's first frame, or
    // `kFirstFrameLimitMs` after it was shown if no frame came by then (a
    // window that is never painted still gets its music).
    void firstFrame();

private:
    // Hangs the effects on the window's form, loads the game and centres
    // the window.
    void beginGame();
    void reportFirstFrame();

    const PictureLibrary& pictures_;
    Services& services_;
    std::function<void(GameHandlers&)> attach_;
    std::unique_ptr<GameWindow> window_;
    // Goes first: a game still loaded is unloaded while its window stands.
    std::unique_ptr<GameHandlers> handlers_;
    FrameCentring* centring_ = nullptr;  // owned by the window
    bool firstFrameReported_ = false;
    // The time limit on the first frame: one tick, then it stands down.
    std::unique_ptr<platform::Timer> firstFrameLimit_;
};

}  // namespace rupina::window
