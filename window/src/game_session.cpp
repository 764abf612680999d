#include "rupina/window/game_session.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <utility>

namespace rupina::window {

GameSession::GameSession(const PictureLibrary& pictures, Services& services,
                         std::function<void(GameWindow&)> attach)
    : pictures_(pictures), services_(services), attach_(std::move(attach)) {}

GameSession::~GameSession() = default;

std::unique_ptr<GameWindow> GameSession::build() {
    auto window = std::make_unique<GameWindow>(pictures_, services_);
    window->onRestart = [this] { restart(); };
    window->onClosed = [this] {
        if (onClosed) onClosed();
    };
    if (attach_) attach_(*window);
    window->load();
    ++gamesStarted_;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

void GameSession::start() {
    window_ = build();
    window_->onFirstFrame = [this] { firstFrame(); };
    window_->show();
    QTimer::singleShot(kFirstFrameLimitMs, &watch_, [this] { firstFrame(); });
}

void GameSession::firstFrame() {
    if (std::exchange(firstFrameReported_, true)) return;
    if (onFirstFrame) onFirstFrame();
}

void GameSession::retire(std::unique_ptr<GameWindow> window) {
    if (!window) return;
    window->unload();
    window->form().disableTimers();
    window->onClosed = nullptr;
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
