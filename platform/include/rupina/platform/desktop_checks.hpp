// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QWindow>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace rupina::platform {

// What the game checks of the desktop it starts on, so that a desktop that
// is unfriendly to it costs one line rather than a window that never comes,
// stays black or lingers.

// Before Qt starts. Qt's accessibility bridge asks the session bus who
// listens, on the window's thread, the first time a widget's text is set,
// and waits as long as the bus takes: a bus that takes the connection and
// never answers would keep the window from coming at all. So the bus is
// greeted first, within `limit`; a bus that does not answer costs one line
// and is left out of this run (accessibility with it), and one that does is
// left to Qt as it is. Where the session bus is not on a local socket, or
// the system has none, nothing is done.
void leaveASessionBusThatDoesNotAnswer(
    std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

// Once Qt has started: why the screen cannot show the game, or nothing. On
// X, Qt draws a window only on a screen of thousands of colours or more; on
// one of 256 (8 bits), every paint fails and says so.
std::optional<std::string> whyTheScreenCannotShowTheGame();

// Calls `lost` once, on the event loop, when another program destroys the
// window's native window behind Qt's back (an X client may destroy any
// window: xdotool windowclose does). Qt is told nothing it acts on, and the
// game would otherwise play on with no window and its music going. What the
// window system then says about the vanished window is not passed on to
// Qt's warnings. Does nothing where the window system is not X.
class WindowLossWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    WindowLossWatch(QWindow& window, std::function<void()> lost);
    ~WindowLossWatch() override;
    WindowLossWatch(const WindowLossWatch&) = delete;
    WindowLossWatch& operator=(const WindowLossWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> lost_;
    quint32 id_ = 0;
    bool watching_ = false;
    bool gone_ = false;
};

}  // namespace rupina::platform
