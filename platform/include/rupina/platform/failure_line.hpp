// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace rupina::platform {

// Every note the game prints, from any part of it, goes out through here:
// "rupina: <what>" as exactly one line on stderr. Anything in `what`
// that could break the line or steer the terminal (control characters, a
// command with a newline in it) is shown as '?', and very long text is cut,
// so one failure can never take more than one line.
void writeFailureLine(std::string_view what);

}  // namespace rupina::platform
