// SPDX-License-Identifier: MIT
#include "rupina/window/game_session.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace rupina::window {

QPoint centredFramePosition(const QRect& area, const QSize& client, const QMargins& frame) {
    const QSize outer = client.grownBy(frame);
    const int x = area.left() + (area.width() - outer.width()) / 2;
    const int y = area.top() + (area.height() - outer.height()) / 2;
    return {std::max(x, area.left()), std::max(y, area.top())};
}

namespace {

QMargins frameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// A window's frame is the window system's to draw, and it says how wide the
// frame is only once the window is up. Until then the window is centred with
// the frame the last window had (none for the first); when the real frame
// turns out different, and the window is still where it was put, it is
// centred again with it.
class FrameCentring final : public QObject {
public:
    FrameCentring(QWidget& window, QMargins& frame)
        : QObject(&window), window_(window), frame_(frame) {
        centre();
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize) return false;
        if (!window_.isVisible() || window_.frameGeometry().topLeft() != placed_) return false;
        const QMargins frame = frameOf(window_);
        if (frame == used_) return false;
        frame_ = frame;
        centre();
        return false;
    }

    void centre() {
        const QScreen* screen =
            window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        used_ = frame_;
        placed_ = centredFramePosition(screen->availableGeometry(), window_.size(), used_);
        // A window's position is its frame's.
        window_.move(placed_);
    }

    QWidget& window_;
    QMargins& frame_;
    QMargins used_;
    QPoint placed_;
};

}  // namespace

GameSession::GameSession(const PictureLibrary& pictures, Services& services,
                         std::function<void(GameWindow&)> attach)
    : pictures_(pictures), services_(services), attach_(std::move(attach)) {}

GameSession::~GameSession() = default;

std::unique_ptr<GameWindow> GameSession::build() {
    auto window = std::make_unique<GameWindow>(pictures_, services_);
    connect(window.get(), &GameWindow::restartRequested, this, &GameSession::restart);
    connect(window.get(), &GameWindow::closed, this, &GameSession::closed);
    if (attach_) attach_(*window);
    window->load();
    ++gamesStarted_;
    new FrameCentring(*window, frame_);
    return window;
}

void GameSession::start() {
    window_ = build();
    connect(window_.get(), &GameWindow::firstFrame, this, &GameSession::reportFirstFrame);
    window_->show();
    QTimer::singleShot(kFirstFrameLimitMs, &watch_, [this] { reportFirstFrame(); });
}

void GameSession::reportFirstFrame() {
    if (std::exchange(firstFrameReported_, true)) return;
    emit firstFrame();
}

void GameSession::retire(std::unique_ptr<GameWindow> window) {
    if (!window) return;
    window->unload();
    window->form().disableTimers();
    window->disconnect(this);
    window->hide();
    // The restart button's own click is still on the stack: let Qt delete the
    // window once the event that asked for the restart has finished.
    window.release()->deleteLater();
}

void GameSession::restart() {
    retire(std::move(window_));
    window_ = build();
    window_->show();
}

}  // namespace rupina::window
