// SPDX-License-Identifier: MIT
#include "rupina/platform/failure_line.hpp"

#include <cstdio>
#include <string>

namespace rupina::platform {

void writeFailureLine(std::string_view what) {
    constexpr std::size_t longest = 200;
    std::string line = "rupina: ";
    for (const char c : what.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        line += (byte < 0x20 || byte == 0x7f) ? '?' : c;
    }
    if (what.size() > longest) {
        line += "...";
    }
    line += '\n';
    // One write for the whole line, so lines from the sound thread and the
    // game never interleave mid-line.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace rupina::platform
