// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

#include "rupina/window/form.hpp"

namespace rupina::effects {

// A clock label's value: the decimal number its text starts with, 0 when it
// starts with no digit (the full-width "０" the labels are designed with).
std::int64_t labelValue(const QString& text);

// One tick of the clock timer (T): a second more on the seconds label
// Time(2), carried into the minutes, Time(0), at sixty. The count lives only in the label texts.
void clockTick(window::Form& form);

}  // namespace rupina::effects
