// SPDX-License-Identifier: MIT
#pragma once

// A game with every timed effect attached, on virtual time, and a win played
// out with real clicks found by the test solver.

#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "rupina/effects/effects.hpp"

namespace rupina::testing {

struct EffectsGame : GameFixture {
    explicit EffectsGame(int layout = 0) : GameFixture(layout, effects::attachEffects) {}

    // Plays the board to its solution with real clicks; the win sequence runs
    // inside the last one. `messageDraw` steers the congratulation.
    void playToWin(double messageDraw = 0.0) {
        const auto clicks = solve(tilesOf(form().board()));
        ASSERT_TRUE(clicks.has_value()) << "the starting board has no solution";
        chance.script.push_back(messageDraw);
        for (const int cell : *clicks) handlers().komaClick(cell);
        ASSERT_TRUE(form().parts().marqueeTimer.enabled()) << "the last click did not celebrate";
    }
};

}  // namespace rupina::testing
