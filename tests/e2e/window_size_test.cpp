// SPDX-License-Identifier: MIT
// The window is resizable and its controls stay where they are: shrunk to
// nothing or stretched to 4000 pixels, the game keeps its board, keeps
// answering, and the celebration's message wraps at the window's new width.
// Stretched to 2600 pixels high, the celebration's black reaches the bottom.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <optional>

#include "desktop.hpp"
#include "game_run.hpp"
#include "geometry.hpp"
#include "scenario.hpp"
#include "scene.hpp"
#include "services.hpp"
#include "stall_watch.hpp"

namespace rupina::e2e {
namespace {

constexpr int kWide = 4000;
constexpr QSize kTall{800, 2600};

// A resize repaints the whole window at its new size, and on this kind of
// machine the first touch of a 4000-pixel backing store alone takes longer
// than any other moment of the game: each resize is a stretch of its own, so
// its figure is reported apart.
// Resizes and waits until the X server has the new size.
std::optional<QSize> resizedTo(WindowId window, int width, int height) {
    if (!resizeWindow(window, width, height)) return std::nullopt;
    const QDeadlineTimer deadline(3000);
    std::optional<QSize> size;
    do {
        size = windowSize(window);
        if (size == QSize(width, height)) break;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    QThread::msleep(200);  // and the game has had its resize event
    return size;
}

TEST(WindowSize, ShrunkToNothingAndStretchedWideTheGamePlaysOn) {
    RUPINA_NEED_DISPLAY();
    StallWatch stalls;
    ASSERT_TRUE(stalls.connected());
    GameRun game;
    ASSERT_TRUE(game.start()) << game.stderrLines().join(u'\n').toStdString();
    const BoardShot opening = waitForBoard(game.window());
    ASSERT_TRUE(opening.reading.tiles) << opening.reading.problem;
    const testing::Tiles board = *opening.reading.tiles;
    stalls.watch(game.window());
    ASSERT_TRUE(moveWindow(game.window(), 0, 0));

    // As small as X allows, and back: nothing lost.
    const auto tiny = resizedTo(game.window(), 1, 1);
    ASSERT_TRUE(tiny.has_value());
    figure("smallest_width_px", tiny->width());
    figure("smallest_height_px", tiny->height());
    endOfStretch(stalls, "shrinking");
    QThread::msleep(1000);
    ASSERT_TRUE(game.running());
    endOfStretch(stalls, "at_the_smallest_size");
    ASSERT_EQ(resizedTo(game.window(), kClientSize.width(), kClientSize.height()), kClientSize);
    EXPECT_EQ(waitForBoard(game.window()).reading.tiles, board)
        << "the board changed with the size";
    endOfStretch(stalls, "growing_back");

    // Wide: the screen must be wider still for the test to see it all.
    const auto wide = resizedTo(game.window(), kWide, kClientSize.height());
    ASSERT_EQ(wide, QSize(kWide, kClientSize.height()))
        << "the display is too narrow for a " << kWide << " px window";
    // Only the design-sized corner is fetched: the test's own looks at the
    // whole wide window would keep the X server, and so the game, waiting.
    const QRect designArea(QPoint(0, 0), kClientSize);
    const BoardShot stretched = waitForBoard(game.window(), 5000, designArea);
    EXPECT_EQ(stretched.reading.tiles, board) << "the board moved with the window's edge";
    endOfStretch(stalls, "stretching_wide");

    const auto clicks = testing::solve(board);
    ASSERT_TRUE(clicks.has_value());
    std::vector<QPoint> points;
    for (const int cell : *clicks) points.push_back(cellCentre(cell));
    ASSERT_TRUE(clickAt(game.window(), points));
    QElapsedTimer sinceWin;
    sinceWin.start();

    // The message starts at its design place and, once past the left edge,
    // comes back at the right edge of the wide window, not of the design.
    int firstSeen = -1, cameBackAt = -1;
    std::optional<int> lastSeen;
    qint64 cameBackAfterMs = 0;
    int movedLeftAfterComingBack = 0;
    while (sinceWin.elapsed() < 12'000) {
        const auto left = messageLeft(grab(game.window(), messageBand(kWide)));
        if (left) {
            if (firstSeen < 0) firstSeen = *left;
            if (cameBackAt < 0 && lastSeen && *left > *lastSeen + 500) {
                cameBackAt = *left;
                cameBackAfterMs = sinceWin.elapsed();
            } else if (cameBackAt >= 0 && *left < *lastSeen) {
                ++movedLeftAfterComingBack;
            }
            lastSeen = *left;
        } else if (lastSeen) {
            lastSeen = -1000;  // wholly past the left edge
        }
        if (movedLeftAfterComingBack >= 3) break;
        QThread::msleep(40);
    }
    EXPECT_GT(firstSeen, 0);
    EXPECT_LT(firstSeen, kClientSize.width()) << "the message did not start at its design place";
    EXPECT_GT(cameBackAt, kWide - 200) << "the message did not come back at the wide window's edge";
    EXPECT_GE(movedLeftAfterComingBack, 3) << "the message stopped after coming back";
    figure("message_came_back_at_px", cameBackAt);
    figure("message_came_back_after_ms", double(cameBackAfterMs));
    endOfStretch(stalls, "celebrating_wide");

    // Shrunk to nothing while the message and the fireworks run.
    ASSERT_TRUE(resizedTo(game.window(), 1, 1).has_value());
    endOfStretch(stalls, "shrinking_while_celebrating");
    QThread::msleep(1500);
    ASSERT_TRUE(game.running());
    endOfStretch(stalls, "celebrating_at_the_smallest_size");
    ASSERT_EQ(resizedTo(game.window(), kClientSize.width(), kClientSize.height()), kClientSize);
    EXPECT_TRUE(backgroundIs(grab(game.window(), designArea), kBlack));
    stalls.watch(0);
    endOfStretch(stalls, "growing_back_while_celebrating");

    ASSERT_TRUE(closeLikeAWindowManager(game));
    expectOnlyOneLineNotes(game.stderrLines());
}

TEST(WindowSize, StretchedTallTheWinTurnsTheWholeBackgroundBlack) {
    RUPINA_NEED_DISPLAY();
    GameRun game;
    ASSERT_TRUE(game.start()) << game.stderrLines().join(u'\n').toStdString();
    const BoardShot opening = waitForBoard(game.window());
    ASSERT_TRUE(opening.reading.tiles) << opening.reading.problem;
    ASSERT_TRUE(moveWindow(game.window(), 0, 0));
    ASSERT_EQ(resizedTo(game.window(), kTall.width(), kTall.height()), kTall)
        << "the display is too low for a " << kTall.height() << " px window";

    const auto clicks = testing::solve(*opening.reading.tiles);
    ASSERT_TRUE(clicks.has_value());
    std::vector<QPoint> points;
    for (const int cell : *clicks) points.push_back(cellCentre(cell));
    ASSERT_TRUE(clickAt(game.window(), points));

    // Far below everything the form holds: only the background.
    const QRect bottom(0, kTall.height() - 400, kTall.width(), 400);
    int black = 0;
    const QDeadlineTimer deadline(5000);
    do {
        QThread::msleep(200);
        const QImage band = grab(game.window(), bottom).copy(bottom);
        black = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x) black += band.pixel(x, y) == kBlack ? 1 : 0;
    } while (black < bottom.width() * bottom.height() && !deadline.hasExpired());
    EXPECT_EQ(black, bottom.width() * bottom.height())
        << "the bottom of the window did not turn black with the win";

    ASSERT_TRUE(closeLikeAWindowManager(game));
}

}  // namespace
}  // namespace rupina::e2e
