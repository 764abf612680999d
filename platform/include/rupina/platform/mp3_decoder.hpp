// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "rupina/platform/sound_output.hpp"

namespace rupina::platform {

// An MP3 file opened for decoding, or why it cannot be played.
struct OpenedTune {
    std::unique_ptr<PcmSource> source;
    std::string problem;  // empty when source is there
};

// Opens the file at `path` and decodes its first frame. Only a non-empty
// regular file the game may read gets that far: a pipe under the tune's
// name is never opened for blocking reads, so nothing here waits on another
// program. Reads the disk and may hunt through a broken file for a while,
// so it belongs on the sound thread, never on the window's.
OpenedTune openMp3(const std::string& path);

}  // namespace rupina::platform
