#include "rupina/window/game_session.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace rupina::window {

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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

void GameSession::start() {
    window_ = build();
    window_->show();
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
