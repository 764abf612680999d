// SPDX-License-Identifier: MIT
#include "scenario.hpp"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <iostream>

#include "desktop.hpp"
#include "geometry.hpp"
#include "scene.hpp"

namespace rupina::e2e {

void figure(const std::string& name, double value) {
    ::testing::Test::RecordProperty(name, std::to_string(value));
    std::cout << "[figure] " << name << " = " << value << std::endl;
}

void endOfStretch(StallWatch& stalls, const std::string& name, std::int64_t limitMs) {
    const StallWatch::Figures answers = stalls.figures();
    // A watch that heard nothing would let any hang through.
    EXPECT_GT(answers.answered, 0) << name << ": the game answered no ping at all";
    EXPECT_EQ(answers.lost, 0) << name << ": pings went unanswered for seconds";
    EXPECT_LT(answers.longest.count(), limitMs)
        << name << ": the game stopped answering for a while";
    stalls.reset();
}

void expectOnlyOneLineNotes(const QStringList& lines) {
    // Qt says this itself, once: its desktop services when there is no
    // browser to start.
    static const QStringList qtNotes = {
        QStringLiteral("Unable to detect a web browser to launch '")};
    const auto known = [](const QString& line) {
        return line.startsWith(u"rupina: ") ||
               std::any_of(qtNotes.begin(), qtNotes.end(),
                           [&](const QString& note) { return line.startsWith(note); });
    };
    for (const QString& line : lines)
        EXPECT_TRUE(known(line)) << "not a one-line note: " << line.toStdString();
    // A game plays game.mp3 twice and seikou.mp3 once: a note for each
    // failure, and a few to spare.
    EXPECT_LE(lines.size(), 6);
}

namespace {

bool celebrating(WindowId window) {
    const QDeadlineTimer deadline(5000);
    do {
        if (backgroundIs(grab(window), kBlack)) return true;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

}  // namespace

bool clockCounts(WindowId window, int timeoutMs) {
    const ClockInk before = clockInk(grab(window));
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QThread::msleep(50);
        if (maskDifference(before.seconds, clockInk(grab(window)).seconds) > 0.2) return true;
    } while (!deadline.hasExpired());
    return false;
}

bool closeLikeAWindowManager(GameRun& game) {
    // Only the fake browser may have been asked for a page, never the
    // machine's own launcher or browser, whoever the game ran as.
    const QStringList stray = game.strayBrowserRequests();
    EXPECT_TRUE(stray.isEmpty()) << "started past the fake browser: "
                                 << stray.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(requestClose(game.window()));
    const bool exited = game.waitForExit(RUPINA_EXIT_LIMIT_MS);
    EXPECT_TRUE(exited) << "still running " << RUPINA_EXIT_LIMIT_MS
                        << " ms after the close request";
    if (!exited) return false;
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0) << game.stderrLines().join(u'\n').toStdString();
    return true;
}

PlayedGame playWholeGame(GameRun& game, StallWatch& stalls, PlayOptions options) {
    PlayedGame played;
    const BoardShot opening = waitForBoard(game.window(), 10'000);
    EXPECT_TRUE(opening.reading.tiles) << opening.reading.problem;
    if (!opening.reading.tiles) return played;
    EXPECT_GE(startLayoutOf(*opening.reading.tiles), 0) << describe(*opening.reading.tiles);
    stalls.reset();
    stalls.watch(game.window());
    if (options.textDrawn) {
        EXPECT_TRUE(clockCounts(game.window())) << "the clock does not count";
    }
    endOfStretch(stalls, "opening");

    // The whole solution in one go, as fast as the pointer can click.
    const auto clicks = testing::solve(*opening.reading.tiles);
    EXPECT_TRUE(clicks.has_value());
    if (!clicks) return played;
    std::vector<QPoint> points;
    for (const int cell : *clicks) points.push_back(cellCentre(cell));
    played.clicks = static_cast<int>(points.size());
    EXPECT_TRUE(clickAt(game.window(), points));
    EXPECT_TRUE(celebrating(game.window())) << "no celebration after the winning click";
    // Time for the success tune to be tried, and to fail if it will.
    QThread::msleep(1500);
    EXPECT_TRUE(game.running());
    endOfStretch(stalls, "playing_and_winning");

    EXPECT_TRUE(clickAt(game.window(), {homePageButton()}));
    QThread::msleep(500);
    EXPECT_TRUE(game.running());
    endOfStretch(stalls, "home_page_button");

    // The restart starts a fresh game in the same window.
    EXPECT_TRUE(clickAt(game.window(), {restartButton()}));
    const BoardShot fresh = waitForFreshGame(game.window(), 10'000);
    EXPECT_TRUE(fresh.reading.tiles) << fresh.reading.problem;
    if (fresh.reading.tiles) {
        EXPECT_GE(startLayoutOf(*fresh.reading.tiles), 0) << describe(*fresh.reading.tiles);
        EXPECT_TRUE(backgroundIs(fresh.image, kCyan));
    }
    if (options.textDrawn) {
        EXPECT_TRUE(clockCounts(game.window())) << "the fresh game's clock does not count";
    } else {
        QThread::msleep(1000);
    }
    stalls.watch(0);
    endOfStretch(stalls, "fresh_game");

    closeLikeAWindowManager(game);
    played.stderrLines = game.stderrLines();
    std::cout << "[stderr of the game]\n"
              << played.stderrLines.join(u'\n').toStdString() << std::endl;
    return played;
}

}  // namespace rupina::e2e
