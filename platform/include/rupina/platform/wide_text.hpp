// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rupina::platform {

// Windows speaks UTF-16 in its W functions, the game UTF-8. Nothing when
// `text` is not valid UTF-8: such a name or address goes nowhere.
std::optional<std::wstring> toWide(std::string_view text);
// Invalid UTF-16 (a lone surrogate) comes out as U+FFFD.
std::string toUtf8(std::wstring_view text);

}  // namespace rupina::platform
