// SPDX-License-Identifier: MIT
#pragma once

// A long game session in one process, on virtual time: game after game of
// random clicks, every tenth one won, each ended by the restart button. After
// every click and every restart the whole state is checked against what the
// rules say it must be, and anything else is written down as a violation.
// The soak test runs it and wants no violation; the soak benchmark runs it
// and watches the process's memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rupina::soak {

struct SoakFigures {
    int games = 1;  // the first one counts
    long clicks = 0;
    long moves = 0;  // clicks that slid at least one tile
    int wins = 0;
    long violationCount = 0;
    std::vector<std::string> violations;  // the first few, in words
};

class SoakRun {
public:
    explicit SoakRun(unsigned seed);
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    // Plays `clicks` random clicks on the current game, winning it on the way
    // when `win` is set, with time passing between clicks; then presses the
    // restart button and checks the fresh game.
    void playThenRestart(int clicks, bool win);

    const SoakFigures& figures() const;

private:
    struct World;
    std::unique_ptr<World> world_;
};

// The process's resident memory in bytes, from /proc/self/statm.
std::int64_t residentBytes();

}  // namespace rupina::soak
