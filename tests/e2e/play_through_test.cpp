// SPDX-License-Identifier: MIT
// A whole game as a player meets it, in the real window of the real program:
// the board is read off the screen, solved with real pointer clicks, the
// celebration is watched and listened to, both buttons are pressed, and the
// window is closed the way a window manager closes it.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <iostream>

#include "desktop.hpp"
#include "game_run.hpp"
#include "geometry.hpp"
#include "scenario.hpp"
#include "scene.hpp"
#include "services.hpp"
#include "sink_listener.hpp"
#include "stall_watch.hpp"

namespace rupina::e2e {
namespace {

using testing::bestMatch;
using testing::Envelope;
using testing::kEnvelopeFrameMs;
using testing::Match;

// Clicks played between two looks at the board.
constexpr std::size_t kClicksBetweenLooks = 8;

// How much of `area` is magenta as a button face draws it, lit or shaded.
double magentaShare(const QImage& screen, const QRect& area) {
    int magenta = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            magenta += c.red() > 200 && c.green() < 150 && c.blue() > 200 ? 1 : 0;
        }
    return static_cast<double>(magenta) / (area.width() * area.height());
}

// The X server's shared memory a process has mapped: its segments (System V
// ones, or the memory file the server passes, "/memfd:xorg") show among the
// process's mappings.
QStringList xSharedMemoryOf(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("unreadable: ") + maps.fileName()};
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/SYSV") || line.contains("/memfd:xorg"))
            found << QString::fromUtf8(line);
    return found;
}

// Waits for the board on the screen to become `expected`.
bool boardBecomes(WindowId window, const testing::Tiles& expected, std::string& seen) {
    const QDeadlineTimer deadline(3000);
    do {
        const BoardReading reading = readBoard(grab(window));
        seen = reading.tiles ? describe(*reading.tiles) : reading.problem;
        if (reading.tiles == expected) return true;
        QThread::msleep(15);
    } while (!deadline.hasExpired());
    return false;
}

TEST(PlayThrough, SolvesCelebratesOpensTheHomePageRestartsAndCloses) {
    RUPINA_NEED_DISPLAY();
    testing::SinkListener ear(qEnvironmentVariable("RUPINA_SINK_MONITOR"));
    if (!ear.problem().empty()) {
        if (servicesRequired()) FAIL() << ear.problem();
        GTEST_SKIP() << ear.problem();
    }
    const auto gameTune =
        testing::envelopeOfFile(sourcePath(QStringLiteral("assets/sounds/game.mp3")), 8);
    const auto successTune =
        testing::envelopeOfFile(sourcePath(QStringLiteral("assets/sounds/seikou.mp3")), 10);
    ASSERT_TRUE(gameTune && successTune) << "sox could not decode the sample tunes";

    StallWatch stalls;
    ASSERT_TRUE(stalls.connected());
    GameRun game;
    ASSERT_TRUE(game.valid());
    const bool underWine =
        QFileInfo(gameCommand().constFirst()).fileName() == QStringLiteral("wine");
    // Under Wine, winmm now and then plays a tune's first second or two and
    // then starts it again from the top (a window that sends winmm a single
    // "play" does the same), and its first tune comes two to three seconds
    // after the start: there the music's opening is looked for for longer.
    const int musicOpeningWithinMs = underWine ? 6000 : 3000;
    const std::int64_t launchedMs = ear.nowMs();
    ASSERT_TRUE(game.start()) << game.stderrLines().join(u'\n').toStdString();

    // The opening screen: a starting layout on cyan, the clock at zero.
    BoardShot opening = waitForBoard(game.window());
    ASSERT_TRUE(opening.reading.tiles) << opening.reading.problem;
    // Stalls count from the first full picture on: the window's first paint
    // (fonts and pictures made ready) is startup.
    stalls.watch(game.window());
    ASSERT_EQ(opening.image.size(), kClientSize);
    testing::Tiles board = *opening.reading.tiles;
    ASSERT_GE(startLayoutOf(board), 0) << describe(board);
    EXPECT_TRUE(backgroundIs(opening.image, kCyan));
    EXPECT_TRUE(clockAtZero(opening.image));
    // 作者HP stands out in magenta whatever the system: Windows' own button
    // look would draw its face in the system's grey.
    EXPECT_GT(magentaShare(opening.image, homePageButtonFace()), 0.5);
    EXPECT_EQ(windowTitle(game.window()), QStringLiteral("rupina"));
    EXPECT_TRUE(clockCounts(game.window())) << "the clock does not count";

    // Every click but the last, looking at the board every few clicks. The
    // first few start with a click on a cell in neither the row nor the
    // column of the empty one, which moves nothing: had it moved a tile, the
    // board would never become what the solution's clicks make of it.
    const auto clicks = testing::solve(board);
    ASSERT_TRUE(clicks.has_value());
    ASSERT_GE(clicks->size(), 2U);
    std::size_t played = 0;
    while (played + 1 < clicks->size()) {
        const std::size_t upTo = std::min(played + kClicksBetweenLooks, clicks->size() - 1);
        std::vector<QPoint> points;
        if (played == 0) {
            const auto empty =
                static_cast<int>(std::find(board.begin(), board.end(), -1) - board.begin());
            points.push_back(cellCentre(((empty / 4 + 2) % 4) * 4 + (empty % 4 + 2) % 4));
        }
        for (; played < upTo; ++played) {
            const int cell = (*clicks)[played];
            points.push_back(cellCentre(cell));
            board = testing::slideTiles(board, cell);
        }
        ASSERT_TRUE(clickAt(game.window(), points));
        std::string seen;
        ASSERT_TRUE(boardBecomes(game.window(), board, seen))
            << "after " << played << " clicks the board should be " << describe(board)
            << " but reads " << seen;
    }

    // Enough of the music to know it, before the win.
    ASSERT_TRUE(ear.recordUntil(launchedMs + musicOpeningWithinMs + 3500, 15'000));
    const std::int64_t wonMs = ear.nowMs();
    ASSERT_TRUE(clickAt(game.window(), {cellCentre(clicks->back())}));

    // The celebration, as it settles.
    QImage won;
    const QDeadlineTimer celebrationDeadline(3000);
    do {
        won = grab(game.window());
    } while (!backgroundIs(won, kBlack) && !celebrationDeadline.hasExpired());
    ASSERT_TRUE(backgroundIs(won, kBlack)) << "no black background after the last click";
    EXPECT_LT(pictureDifference(won, boardCell(15).adjusted(1, 1, -1, -1), picture("final.jpg")),
              12)
        << "cell 15 does not show the final piece";
    // The finished picture over the preview, below where firework B blinks.
    const QRect finished = finishedPicture();
    const QRect clearOfFireworks(finished.left(), firework(1).bottom() + 1, finished.width(),
                                 finished.bottom() - firework(1).bottom());
    const QImage finishedDrawn =
        picture("finished.jpg")
            .scaled(finished.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .copy(clearOfFireworks.translated(-finished.topLeft()));
    EXPECT_LT(pictureDifference(won, clearOfFireworks, finishedDrawn), 12)
        << "the finished picture does not cover the preview";
    EXPECT_EQ(windowTitle(game.window()), QStringLiteral("rupina"));
    // The celebration's frames go to the X server down the connection, not
    // through shared memory whose every reuse waits for the server. Under
    // Wine the frames are Wine's to send: its X driver decides, not the game.
    if (!underWine) {
        const QStringList shared = xSharedMemoryOf(game.pid());
        EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
    }

    // Over a few seconds: the fireworks blink, the message scrolls, the clock
    // stands still, the title shows a congratulation.
    const ClockInk stopped = clockInk(won);
    std::array<int, 3> shownCount{}, hiddenCount{}, flips{};
    std::array<bool, 3> lastShown{};
    int moves = 0, frames = 0;
    std::optional<int> lastMessage;
    double largestClockChange = 0;
    int clockLooks = 0;
    TitleReading title;
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < 4500) {
        const QImage shot = grab(game.window());
        ++frames;
        for (int k = 0; k < 3; ++k) {
            const double showing = fireworkShowing(shot, k);
            const auto i = static_cast<std::size_t>(k);
            if (showing > 0.6 || showing < 0.2) {
                const bool shown = showing > 0.6;
                (shown ? shownCount : hiddenCount)[i]++;
                if (shownCount[i] + hiddenCount[i] > 1 && shown != lastShown[i]) ++flips[i];
                lastShown[i] = shown;
            }
        }
        const auto message = messageLeft(shot);
        if (message && lastMessage && *message < *lastMessage) ++moves;
        lastMessage = message;
        // Firework C blinks behind the clock, and its sparks can pass for the
        // clock's blue: the clock is read only while it is hidden.
        if (fireworkShowing(shot, 2) < 0.2 && fireworkShowing(won, 2) < 0.2) {
            ++clockLooks;
            largestClockChange = std::max(largestClockChange,
                                          maskDifference(stopped.seconds, clockInk(shot).seconds));
        }
        const TitleReading reading = readTitle(shot);
        if (reading.overlap > title.overlap) title = reading;
        QThread::msleep(40);
    }
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_GE(flips[i], 1) << "firework " << k << " did not blink (shown " << shownCount[i]
                               << ", hidden " << hiddenCount[i] << " of " << frames << " looks)";
        EXPECT_GT(shownCount[i], 0) << "firework " << k;
        EXPECT_GT(hiddenCount[i], 0) << "firework " << k;
    }
    EXPECT_GE(moves, frames / 2) << "the message moved left in " << moves << " of " << frames
                                 << " looks";
    EXPECT_GE(clockLooks, 3) << "too few looks at the clock with firework C out of the way";
    EXPECT_LT(largestClockChange, 0.1) << "the clock went on after the win";
    EXPECT_GE(title.message, 0);
    EXPECT_GT(title.overlap, 0.6) << "the title shows none of the congratulations";
    EXPECT_LT(title.runnerUp, title.overlap - 0.15) << "the title looks like two congratulations";
    figure("frames_looked_at_after_win", frames);
    figure("title_overlap", title.overlap);

    // What was heard: the game's music before the win, the success tune after
    // it, and then nothing, since the music stopped with the win.
    ASSERT_TRUE(ear.recordUntil(wonMs + 8000, 15'000));
    const Envelope before = ear.envelope(launchedMs, wonMs);
    const Envelope gameOpening(
        gameTune->begin(),
        gameTune->begin() + std::min<std::ptrdiff_t>(100, std::ssize(*gameTune)));
    const Match music = bestMatch(before, gameOpening, 0, musicOpeningWithinMs / kEnvelopeFrameMs);
    EXPECT_GT(music.correlation, 0.8) << "what played before the win is not game.mp3";
    EXPECT_GT(ear.rms(wonMs - 1000, wonMs), kHeard) << "no music just before the win";
    const Match success =
        bestMatch(ear.envelope(wonMs, wonMs + 8000), *successTune, 0, 1500 / kEnvelopeFrameMs);
    EXPECT_GT(success.correlation, 0.8) << "what played after the win is not seikou.mp3";
    const std::int64_t tuneStartMs = wonMs + success.lag * kEnvelopeFrameMs;
    const std::int64_t tuneEndMs = tuneStartMs + std::ssize(*successTune) * kEnvelopeFrameMs;
    EXPECT_GT(ear.rms(tuneStartMs, tuneStartMs + 2000), kHeard);
    EXPECT_LT(ear.rms(tuneEndMs + 400, wonMs + 8000), kSilence)
        << "something still plays after the success tune";
    figure("music_start_ms_after_launch", double(music.lag * kEnvelopeFrameMs));
    figure("music_correlation", music.correlation);
    figure("success_tune_start_ms_after_win", double(success.lag * kEnvelopeFrameMs));
    figure("success_tune_correlation", success.correlation);

    // 作者HP opens the home page in the (fake) browser, and nothing else.
    ASSERT_TRUE(clickAt(game.window(), {homePageButton()}));
    const QDeadlineTimer browserDeadline(5000);
    while (game.browserRequests().isEmpty() && !browserDeadline.hasExpired()) QThread::msleep(20);
    EXPECT_EQ(game.browserRequests(), QStringList{QStringLiteral(RUPINA_HOME_PAGE)});

    // The restart button: a fresh game in the same window, the clock from zero.
    endOfStretch(stalls, "first_game");
    ASSERT_TRUE(clickAt(game.window(), {restartButton()}));
    BoardShot fresh = waitForFreshGame(game.window(), 10'000);
    ASSERT_TRUE(fresh.reading.tiles) << fresh.reading.problem;
    EXPECT_GE(startLayoutOf(*fresh.reading.tiles), 0) << describe(*fresh.reading.tiles);
    EXPECT_TRUE(backgroundIs(fresh.image, kCyan));
    EXPECT_TRUE(clockAtZero(fresh.image));
    EXPECT_EQ(readTitle(fresh.image).pinkPixels, 0);
    EXPECT_TRUE(clockCounts(game.window())) << "the fresh game's clock does not count";
    EXPECT_GT(ear.rms(ear.recordedMs() - 1000, ear.recordedMs()), kHeard)
        << "no music in the fresh game";

    // Closed the way a window manager closes it: gone at once, and quiet.
    stalls.watch(0);
    endOfStretch(stalls, "fresh_game");
    ASSERT_TRUE(closeLikeAWindowManager(game));
    const std::int64_t exitedMs = ear.nowMs();
    ASSERT_TRUE(ear.recordUntil(exitedMs + 1000));
    EXPECT_LT(ear.rms(exitedMs + 300, exitedMs + 1000), kSilence);

    std::cout << "[stderr of the game]\n"
              << game.stderrLines().join(u'\n').toStdString() << std::endl;
}

}  // namespace
}  // namespace rupina::e2e
