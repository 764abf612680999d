// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rupina::window {

// The hidden pictures as a web page has them: not in the program but in one
// resource file beside the page, fetched once the first frame is out. Once Qt
// has the file its pictures open by their usual paths (":/pictures/kao.gif"),
// and the file is held for as long as this lives.
class LatePictures {
public:
    // The file's name beside the page.
    static constexpr const char* kFileName = "rupina-late.rcc";

    // `bytes` and `fingerprint` are those of the file this program was built
    // with (fingerprintOf).
    LatePictures(std::uint64_t bytes, std::uint64_t fingerprint);
    ~LatePictures();
    LatePictures(const LatePictures&) = delete;
    LatePictures& operator=(const LatePictures&) = delete;

    // The file as it came. Its pictures open from now on when it is the file
    // the program was built with and Qt can read it; otherwise one line says
    // what came, and nothing changes. Once in, a second file changes nothing.
    bool take(std::string file);

    // The file never came: one line says so.
    static void missed();

    // 64-bit FNV-1a over every byte: what assets/late_pictures_stamp.py
    // writes down for the built file.
    static std::uint64_t fingerprintOf(std::string_view bytes);

private:
    std::uint64_t bytes_;
    std::uint64_t fingerprint_;
    // Qt reads the pictures from these bytes in place.
    std::string file_;
    bool registered_ = false;
};

}  // namespace rupina::window
