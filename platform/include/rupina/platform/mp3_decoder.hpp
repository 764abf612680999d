// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "rupina/platform/sound_output.hpp"

namespace rupina::platform {

// An MP3 file opened for decoding, or why it cannot be played.
struct OpenedTune {
    std::unique_ptr<PcmSource> source;
    std::string problem;  // empty when source is there
    bool gaveUp = false;  // stopped because it was told to, not for a fault
};

// Opens the file at `path` and finds its first frame. Only a non-empty
// regular file the game may read gets that far: a pipe under the tune's
// name is never opened for blocking reads, so nothing here waits on another
// program. Tags in front of the tune are stepped over unread (the game has
// no use for them), and only MPEG Layer III is taken. Reads the disk, so it
// belongs on the sound thread, never on the window's; once `giveUp` is set
// it stops at its next read.
//
// The source it gives decodes frame by frame: a frame whose header does not
// fit the tune (another rate, layer or channel count, as one flipped bit
// makes) is skipped and the tune plays on.
OpenedTune openMp3(const std::string& path, const std::atomic<bool>* giveUp = nullptr);

}  // namespace rupina::platform
