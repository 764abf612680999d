// SPDX-License-Identifier: MIT
#include "rupina/effects/clock.hpp"

#include <limits>

namespace rupina::effects {

namespace {

constexpr int kSecondsPerMinute = 60;

QString numberText(std::int64_t value) {
    return QString::number(value);
}

}  // namespace

std::int64_t labelValue(const QString& text) {
    // Only half-width digits count: the design's full-width "０" reads as no
    // number at all, which is 0.
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') break;
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) break;
        value = value * 10 + digit;
    }
    return value;
}

void clockTick(window::Form& form) {
    window::Control& seconds = form.parts().seconds;
    seconds.setText(numberText(labelValue(seconds.text()) + 1));
    if (labelValue(seconds.text()) == kSecondsPerMinute) {
        window::Control& minutes = form.parts().minutes;
        minutes.setText(numberText(labelValue(minutes.text()) + 1));
        // Within the same tick, so "60" is never seen.
        seconds.setText(QStringLiteral("0"));
    }
}

}  // namespace rupina::effects
