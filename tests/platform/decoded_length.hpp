// SPDX-License-Identifier: MIT
#pragma once

// How much sound the decoder gets out of a file, start to end: what shows
// whether a damaged tune still plays to its end. Used by the sound tests and
// by the bench that times crafted files.

#include <cstddef>
#include <string>
#include <vector>

#include "rupina/platform/mp3_decoder.hpp"

namespace rupina::testing {

struct DecodedLength {
    std::string problem;  // why the file could not be opened; empty when it was
    std::size_t bytes = 0;
};

inline DecodedLength decodedLength(const std::string& path) {
    platform::OpenedTune tune = platform::openMp3(path);
    DecodedLength length{tune.problem, 0};
    std::vector<std::byte> buffer(65536);
    while (tune.source) {
        const std::size_t got = tune.source->read(buffer);
        if (got == 0 && !tune.source->moreLater()) break;
        length.bytes += got;
    }
    return length;
}

}  // namespace rupina::testing
