// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

#include "rupina/window/game_window.hpp"

namespace rupina::window {

// Where the top left corner of a window's frame goes so that the window as
// the player sees it, frame included, is centred in `area` (the screen's free
// part). A window larger than the area keeps its frame's top left corner, and
// so its title bar, inside the area.
QPoint centredFramePosition(const QRect& area, const QSize& client, const QMargins& frame);

// A game's life is its window's life: this keeps the one window, starts a
// game by building a window from the design table, and restarts by unloading
// it and building a fresh one, so nothing carries across.
class GameSession final : public QObject {
    Q_OBJECT
public:
    // `attach` is called on every new window before its load step, to hang
    // the timed effects on it.
    GameSession(const PictureLibrary& pictures, Services& services,
                std::function<void(GameWindow&)> attach = {});
    ~GameSession();

    // Builds the first window, loads it and shows it centred.
    void start();
    // Unloads the current window, then builds, loads and shows a new one.
    void restart();

    GameWindow* window() { return window_.get(); }
    // How many windows have been built: each is one game.
    int gamesStarted() const { return gamesStarted_; }

    // How long the first window may take to paint before the game goes on
    // as if it had.
    static constexpr int kFirstFrameLimitMs = 1000;

signals:
    // The player has closed the window.
    void closed();
    // Once per session: right after the first window's first frame, or
    // `kFirstFrameLimitMs` after it was shown if no frame came by then (a
    // window that is never painted still gets its music).
    void firstFrame();

private:
    std::unique_ptr<GameWindow> build();
    void retire(std::unique_ptr<GameWindow> window);
    void reportFirstFrame();

    const PictureLibrary& pictures_;
    Services& services_;
    std::function<void(GameWindow&)> attach_;
    std::unique_ptr<GameWindow> window_;
    int gamesStarted_ = 0;
    // The frame the window system last put around a window of ours; none
    // until it has said.
    QMargins frame_;
    bool firstFrameReported_ = false;
    // Context of the time limit on the first frame: it ends with the session.
    QObject watch_;
};

}  // namespace rupina::window
