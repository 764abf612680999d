// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <string_view>

namespace rupina::platform {

namespace web_address_detail {

constexpr bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerPrefix[i]) return false;
    }
    return true;
}

constexpr bool isForbidden(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f ||
           std::string_view("\"\\<>`{}|^").find(c) != std::string_view::npos;
}

}  // namespace web_address_detail

// True for an ordinary web address and nothing else: http:// or https://
// (in any case), a host, and none of the characters that would need quoting
// or that a shell, a command line or a handler could read as something more
// (spaces, quotes, backslashes, control characters, <>`{}|^). The one rule
// for the home page: the build holds the address it is given to it, and
// whatever opens the page asks it again, so that no other scheme (file:, a
// script, an option) ever reaches a browser or the shell.
constexpr bool isWebAddress(std::string_view address) {
    using namespace web_address_detail;
    std::string_view rest;
    if (startsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    if (std::any_of(address.begin(), address.end(), isForbidden)) {
        return false;
    }
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    // A user part is no host: "https://@" or "https://user@" names none.
    const std::size_t at = authority.rfind('@');
    const std::string_view host =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

}  // namespace rupina::platform
