// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace rupina::platform {

// Someone looking on while a sound player works: the game has no one look
// on; its tests and benchmarks give a player one, as they make it, to see
// where its sound thread stands and to stand in for a slow disk. Calls come
// on the thread each one names.
class SoundWatch {
public:
    // How to ask the player where it stands, for as long as it lives.
    struct Standing {
        // Blocks until every command sent so far has been carried out (not
        // until the sounds have finished); false if that took longer than
        // the limit given.
        std::function<bool(std::chrono::milliseconds)> waitUntilIdle;
        // The names of the sounds that are open and neither ended nor
        // failed, in name order; waits for the commands sent so far first.
        // Empty where the system does not tell (winmm plays on its own).
        std::function<std::vector<std::string>()> playingSounds;
    };

    SoundWatch() = default;
    SoundWatch(const SoundWatch&) = delete;
    SoundWatch& operator=(const SoundWatch&) = delete;
    virtual ~SoundWatch() = default;

    // On the thread that makes the player, before its first command.
    virtual void watching(Standing standing) { static_cast<void>(standing); }
    // On the sound thread, at the start of every read of a tune file that is
    // being opened, with the flag that tells that open to give up: the watch
    // may hold the open as long as it likes, and the read then asks the flag
    // as it always does. Once a tune is open its reads come here no more.
    virtual void readingTune(const std::atomic<bool>& giveUp) { static_cast<void>(giveUp); }
};

}  // namespace rupina::platform
