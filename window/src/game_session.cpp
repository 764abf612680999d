// SPDX-License-Identifier: MIT
#include "rupina/window/game_session.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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

}  // namespace

// A window's frame is the window system's to draw, and it says how wide the
// frame is only once the window is up. Until then the window is centred with
// no frame; when the real frame turns out different, and the window is still
// where it was put, it is centred again with it.
class FrameCentring final : public QObject {
public:
    explicit FrameCentring(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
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

    QWidget& window_;
    // The frame the window system last put around the window; none until it
    // has said.
    QMargins frame_;
    QMargins used_;
    QPoint placed_;
};

GameSession::GameSession(const PictureLibrary& pictures, Services& services,
                         std::function<void(GameHandlers&)> attach)
    : pictures_(pictures), services_(services), attach_(std::move(attach)) {}

GameSession::~GameSession() = default;

void GameSession::beginGame() {
    if (attach_) attach_(*handlers_);
    handlers_->load();
    centring_->centre();
}

void GameSession::start() {
    auto form = std::make_unique<Form>(pictures_, services_.clock);
    window_ = std::make_unique<GameWindow>(*form, pictures_);
    handlers_ = std::make_unique<GameHandlers>(*window_, std::move(form), pictures_, services_);
    connect(handlers_.get(), &GameHandlers::restartRequested, this, &GameSession::restart);
    // A closed window ends the game before whoever listens hears of it.
    connect(window_.get(), &GameWindow::closed, this, [this] {
        handlers_->unload();
        emit closed();
    });
    connect(window_.get(), &GameWindow::firstFrame, this, &GameSession::reportFirstFrame);
    centring_ = new FrameCentring(*window_);
    beginGame();
    window_->show();
    firstFrameLimit_ =
        std::make_unique<platform::Timer>(services_.clock, kFirstFrameLimitMs, /*enabled=*/true);
    firstFrameLimit_->setHandler([this] { reportFirstFrame(); });
}

void GameSession::reportFirstFrame() {
    if (firstFrameLimit_) firstFrameLimit_->setEnabled(false);
    if (std::exchange(firstFrameReported_, true)) return;
    emit firstFrame();
}

void GameSession::restart() {
    // The unload step runs before the next load step; the restart button's
    // own click may still be on the stack, and the buttons stay.
    handlers_->unload();
    handlers_->newForm();
    beginGame();
}

}  // namespace rupina::window
