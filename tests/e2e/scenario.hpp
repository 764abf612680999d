// SPDX-License-Identifier: MIT
#pragma once

// One whole game played through in a running GameRun, with every check that
// shows the game is alive and well whatever its surroundings: the board is
// read and solved, the celebration starts, both buttons are pressed, the
// fresh game counts, and the window closes cleanly. Used by the tests that
// make the surroundings hostile.

#include <QStringList>
#include <cstdint>
#include <string>

#include "game_run.hpp"
#include "stall_watch.hpp"

namespace rupina::e2e {

// Below this the sink is silent (16-bit samples; the tunes play at thousands).
inline constexpr double kSilence = 40;
inline constexpr double kHeard = 400;

struct PlayedGame {
    int clicks = 0;
    QStringList stderrLines;
};

struct PlayOptions {
    // Whether the clock's digits can be seen: without any font there is no
    // text to look at, and the clock is known to count only from the game.
    bool textDrawn = true;
};

// Plays `game` (started, window up) from its opening board to its closing.
// Reports failures through gtest.
PlayedGame playWholeGame(GameRun& game, StallWatch& stalls, PlayOptions options = {});

// Checks that the game answered throughout one stretch of a test, with no
// stall as long as `limitMs` (a hang guard; the stalls benchmark says how long
// they really are), and starts the next stretch afresh.
void endOfStretch(StallWatch& stalls, const std::string& name,
                  std::int64_t limitMs = RUPINA_STALL_LIMIT_MS);

// Checks what the game wrote on stderr: each line one of its own
// "rupina: ..." notes or one of the few one-line notes Qt itself gives for a
// hostile desktop, and not many of them.
void expectOnlyOneLineNotes(const QStringList& lines);

// Whether the seconds on the clock show something other than now within
// `timeoutMs`.
bool clockCounts(WindowId window, int timeoutMs = 2500);

// Checks that nothing but the fake browser was asked to open a page, asks the
// window to close as a window manager does and checks that the game ends by
// itself within the hang guard, normally and with exit code 0.
// Reports failures through gtest; true once the process is gone.
bool closeLikeAWindowManager(GameRun& game);

// Writes a figure into the test's record and onto the output.
void figure(const std::string& name, double value);

}  // namespace rupina::e2e
