// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "rupina/platform/sound_output.hpp"
#include "rupina/platform/sound_watch.hpp"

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
// makes) is skipped, and so is a run of bytes that are no frame, as far as
// a few disk blocks go; the tune plays on after them. A stray piece of
// another stream in front of the tune is found out at the end of the file,
// and the tune is then decoded from the top in its own format. Once the
// tune is open, `giveUp` makes a read give way at its next frame
// (moreLater()), as does a long stretch of what is not the tune, so that the
// sound thread is never held for long. A `watch` is told of every read
// made while the tune is being opened.
OpenedTune openMp3(const std::string& path, const std::atomic<bool>* giveUp = nullptr,
                   SoundWatch* watch = nullptr);

}  // namespace rupina::platform
