// SPDX-License-Identifier: MIT
#include "rupina/platform/wide_text.hpp"

#include <windows.h>

#include <climits>

namespace rupina::platform {

// Converts between UTF-8 and Windows' wide text. Each direction asks the system for the length
// first, then fills a string of exactly that size. Malformed UTF-8 gives nullopt here, while an
// empty text is a valid result.
std::optional<std::wstring> toWide(std::string_view text) {
    if (text.empty()) {
        return std::wstring();
    }
    // The system call counts in int, so a longer text would not survive the cast.
    if (text.size() > INT_MAX) {
        return std::nullopt;
    }
    const int bytes = static_cast<int>(text.size());
    const int units =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0);
    if (units <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, wide.data(), units);
    return wide;
}

// Empty stands for failure as well as for empty input, so callers cannot tell them apart.
std::string toUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int units = static_cast<int>(text.size());
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

}  // namespace rupina::platform
