// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace rupina::platform::test_support {

// Runs the event loop until `done` holds or a generous deadline passes; the
// deadline only guards against a hang, no test depends on how fast Qt is.
inline bool spinUntil(const std::function<bool()>& done, int deadlineMs = 5000) {
    const QDeadlineTimer deadline(deadlineMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// Runs the event loop until `done` has held for `steadyMs` on end, or the
// deadline passes. For states that may come and go before they settle, such
// as a broken tune that the player tries again a few times before it gives up.
inline bool spinUntilSteady(const std::function<bool()>& done, int steadyMs = 500,
                            int deadlineMs = 10000) {
    const QDeadlineTimer deadline(deadlineMs);
    QDeadlineTimer steady(QDeadlineTimer::Forever);
    while (!deadline.hasExpired()) {
        if (!done()) {
            steady = QDeadlineTimer(QDeadlineTimer::Forever);
        } else if (steady.isForever()) {
            steady = QDeadlineTimer(steadyMs);
        } else if (steady.hasExpired()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

// Runs the event loop for `ms`, giving late arrivals their chance.
inline void spinFor(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

}  // namespace rupina::platform::test_support
