// SPDX-License-Identifier: MIT
#include "rupina/platform/web_address.hpp"

#include <algorithm>
#include <cctype>

namespace rupina::platform {

namespace {

// Decides whether text is an http or https address with a host. isWebAddress() checks the scheme
// in any letter case, then the bytes of the whole address, then cuts out the host. The prefix
// passed here must be lower case, since only the text is lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

// The cast keeps bytes from 0x80 up out of the control range where char is signed, so they pass.
bool isForbidden(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f ||
           std::string_view("\"\\<>`{}|^").find(c) != std::string_view::npos;
}

}  // namespace

bool isWebAddress(std::string_view address) {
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
