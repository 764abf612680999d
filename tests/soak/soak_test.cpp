// SPDX-License-Identifier: MIT
// Five hundred restarts and a hundred thousand random clicks in one process,
// with every rule of the board, the clock, the sounds and the restart checked
// after each step. Under the sanitizer build the leak checker then looks at
// everything those games left behind.

#include <gtest/gtest.h>

#include "soak_run.hpp"

namespace rupina::soak {
namespace {

constexpr int kRestarts = 500;
constexpr int kClicksPerGame = 200;  // 500 × 200 = 100 000
constexpr int kWinEvery = 10;

TEST(Soak, FiveHundredRestartsAndAHundredThousandClicksKeepEveryRule) {
    SoakRun run(20261213);
    for (int game = 0; game < kRestarts; ++game) {
        run.playThenRestart(kClicksPerGame, game % kWinEvery == kWinEvery - 1);
        if (run.figures().violationCount > 0) break;  // the first ones say it all
    }
    const SoakFigures& figures = run.figures();
    for (const std::string& violation : figures.violations) ADD_FAILURE() << violation;
    EXPECT_EQ(figures.violationCount, 0);
    EXPECT_EQ(figures.games, kRestarts + 1);
    EXPECT_GE(figures.clicks, long{kRestarts} * kClicksPerGame);
    EXPECT_EQ(figures.wins, kRestarts / kWinEvery);
    // Random clicks on a 4 × 4 board land in the empty cell's row or column
    // (and off it) about two times in five; far fewer would mean the clicks
    // were not reaching the board.
    EXPECT_GT(figures.moves, figures.clicks / 4);
    RecordProperty("clicks", std::to_string(figures.clicks));
    RecordProperty("moves", std::to_string(figures.moves));
}

}  // namespace
}  // namespace rupina::soak
