// SPDX-License-Identifier: MIT
#pragma once

// Where the sound thread stands, for the tests and benchmarks only: the game
// never asks, and these are no part of the player's interface.

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "rupina/platform/mp3_mci.hpp"

namespace rupina::platform::seam {

struct SoundSeam {
    // Blocks until every command sent so far has been carried out (not until
    // the sounds have finished); false if that took longer than `limit`.
    static bool waitUntilIdle(Mp3Mci& mci, std::chrono::milliseconds limit);
    // The names of the sounds that are open and neither ended nor failed, in
    // name order; waits for the commands sent so far first.
    static std::vector<std::string> playingSounds(Mp3Mci& mci);
};

// Called, when set, at the start of every read of a tune file that is being
// opened, with the flag that tells that open to give up: a test holds the
// open as long as it likes, as a slow disk would, and the read then asks the
// flag as it always does. The game never sets it.
using TuneReadHook = void (*)(const std::atomic<bool>& giveUp);
void setTuneReadHook(TuneReadHook hook);

inline bool waitUntilIdle(Mp3Mci& mci, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return SoundSeam::waitUntilIdle(mci, limit);
}

inline std::vector<std::string> playingSounds(Mp3Mci& mci) {
    return SoundSeam::playingSounds(mci);
}

}  // namespace rupina::platform::seam
