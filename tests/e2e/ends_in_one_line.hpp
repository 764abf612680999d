// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "game_run.hpp"

namespace rupina::e2e {

// Started as `game` has it set up, the game ends by itself within 20 s, not
// crashed but failing, after exactly one line on stderr, its own ("rupina:
// …"), which `line` is then given: how the game meets a place it cannot run.
inline ::testing::AssertionResult endsInOneLine(GameRun& game, QString& line) {
    if (!game.startAndWait(20'000))
        return ::testing::AssertionFailure() << "the game did not end by itself";
    if (game.exitStatus() != QProcess::NormalExit)
        return ::testing::AssertionFailure() << "the game crashed or aborted";
    if (game.exitCode() == 0)
        return ::testing::AssertionFailure() << "the game ended as if all were well";
    const QStringList lines = game.stderrLines();
    if (lines.size() != 1)
        return ::testing::AssertionFailure() << lines.size() << " lines on stderr:\n"
                                             << lines.join(u'\n').toStdString();
    if (!lines.front().startsWith(u"rupina: "))
        return ::testing::AssertionFailure()
               << "not the game's own line: " << lines.front().toStdString();
    line = lines.front();
    return ::testing::AssertionSuccess();
}

}  // namespace rupina::e2e
