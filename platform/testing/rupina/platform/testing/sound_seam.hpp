// SPDX-License-Identifier: MIT
#pragma once

// Where the sound thread stands, for the tests and benchmarks only: a player
// made with a watch that keeps what the player hands it. The game makes its
// players without one.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rupina/platform/mp3_mci.hpp"
#include "rupina/platform/sound_watch.hpp"

namespace rupina::platform::seam {

// Keeps the player's standing, and holds the opens of tune files while a
// test has a hook set.
class StandingWatch final : public SoundWatch {
public:
    // Called, when set, at the start of every read of a tune file that is
    // being opened, with the flag that tells that open to give up.
    using TuneReadHook = void (*)(const std::atomic<bool>& giveUp);

    void watching(Standing standing) override { standing_ = std::move(standing); }
    void readingTune(const std::atomic<bool>& giveUp) override {
        if (const TuneReadHook hook = hook_.load()) {
            hook(giveUp);
        }
    }

    void setTuneReadHook(TuneReadHook hook) { hook_.store(hook); }
    bool waitUntilIdle(std::chrono::milliseconds limit) { return standing_.waitUntilIdle(limit); }
    std::vector<std::string> playingSounds() { return standing_.playingSounds(); }

private:
    Standing standing_;
    std::atomic<TuneReadHook> hook_{nullptr};
};

// The Linux player with a watch of its own: plays through PulseAudio, or
// through the output it is given.
class WatchedMp3Mci final : public Mci {
public:
    WatchedMp3Mci() : mci_(watch_) {}
    explicit WatchedMp3Mci(std::unique_ptr<SoundOutput> output)
        : mci_(std::move(output), &watch_) {}

    void sendMci(std::string_view command) override { mci_.sendMci(command); }
    StandingWatch& watch() { return watch_; }

private:
    // The watch outlives the player it watches.
    StandingWatch watch_;
    Mp3Mci mci_;
};

// Blocks until every command sent so far has been carried out (not until the
// sounds have finished); false if that took longer than `limit`.
inline bool waitUntilIdle(WatchedMp3Mci& mci,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return mci.watch().waitUntilIdle(limit);
}

// The names of the sounds that are open and neither ended nor failed, in
// name order; waits for the commands sent so far first.
inline std::vector<std::string> playingSounds(WatchedMp3Mci& mci) {
    return mci.watch().playingSounds();
}

}  // namespace rupina::platform::seam
