// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <unordered_map>

#include "rupina/platform/timer.hpp"

namespace rupina::platform {

// Ticks from the Qt event loop: one QTimer per armed Timer.
class QtClock final : public QObject, public Clock {
    Q_OBJECT
public:
    explicit QtClock(QObject* parent = nullptr);
    ~QtClock() override;

protected:
    void arm(Timer& timer, int intervalMs) override;
    void disarm(Timer& timer) override;

private:
    std::unordered_map<Timer*, std::unique_ptr<QTimer>> timers_;
};

}  // namespace rupina::platform
