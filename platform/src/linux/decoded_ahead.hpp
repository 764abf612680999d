// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "rupina/platform/sound_output.hpp"

namespace rupina::platform {

// A tune decoded a little ahead of the speakers. The sound thread decodes
// into a fixed buffer (fill()); the output's thread, which must never wait
// for the disk or the decoder while the sound server's lock is held, only
// copies out of it (the source that player() gives). When the output has
// taken half of what was there, `wantMore` asks the sound thread to fill
// again; should the disk be slower than the tune, the output gets silence
// rather than the end of the tune.
class DecodedAhead {
public:
    DecodedAhead(std::unique_ptr<PcmSource> decoder, double seconds,
                 std::function<void()> wantMore);
    ~DecodedAhead();
    DecodedAhead(const DecodedAhead&) = delete;
    DecodedAhead& operator=(const DecodedAhead&) = delete;

    enum class Filled {
        done,       // the buffer is full, or the tune has ended
        later,      // the decoder gave way: fill again soon (silence meanwhile)
        newFormat,  // the tune turned out to have another format: play it anew
    };
    // Sound thread: decodes until one of the above.
    Filled fill();
    // What the output plays from; copies, never decodes. Once.
    std::unique_ptr<PcmSource> player();
    // The decoder, to be played anew in its new format; this buffer is done.
    std::unique_ptr<PcmSource> release();

    struct Shared;

private:
    std::unique_ptr<PcmSource> decoder_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::byte> scratch_;
};

}  // namespace rupina::platform
