// SPDX-License-Identifier: MIT
// How long the real game keeps its player waiting: the longest time its
// window thread goes without answering while it loads, when its window is
// resized, while the solution is clicked in, at the winning click and at a
// restart, and how long the process takes to end once its window is closed. The game is driven as
// the end-to-end tests drive it: the rupinahp binary in a real X window, clicked with xdotool, its
// board read off screen grabs and solved, its event loop timed with _NET_WM_PING (see
// stall_watch.hpp).
//
//   rupina_stalls_bench [--runs N]
//
// One warm-up game, then N measured ones (default 7); a line per game on
// stderr, then a Markdown table of the median and the worst of each figure on
// stdout. Needs a display, a sound server and xdotool: bench/e2e/stalls
// starts private ones. It measures; it never passes or fails on a time, and
// exits non-zero only when a game could not be played through.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_reader.hpp"
#include "desktop.hpp"
#include "game_run.hpp"
#include "geometry.hpp"
#include "scene.hpp"
#include "solver.hpp"
#include "stall_watch.hpp"

namespace {

using namespace rupina::e2e;
using rupina::testing::Tiles;

// After the board is first seen, and after each step has shown its result,
// the game goes on with work it left for later (the pictures hidden until the
// win, the music, the full icon; the fireworks and the success tune): the
// stall of a step counts this long after its result is on the screen.
constexpr int kSettleMs = 1500;
// Any step taking longer than this has hung; the game is given up.
constexpr int kStepTimeoutMs = 20'000;
// As wide as a wide screen; the display must be wider still.
constexpr int kWide = 4000;

enum Figure {
    kLaunchToBoard,
    kStallLoading,
    kStallShrinking,
    kStallStretching,
    kStallPlaying,
    kStallWinning,
    kRestartToBoard,
    kStallRestarting,
    kCloseToExit,
    kFigureCount
};
constexpr std::array<const char*, kFigureCount> kLabels = {
    "launch to a readable board (ms)",
    "longest stall, loading (ms)",
    "longest stall, shrunk to 1 × 1 and back (ms)",
    "longest stall, stretched 4000 px wide and back (ms)",
    "longest stall, clicking the solution (ms)",
    "longest stall, the winning click (ms)",
    "restart click to a fresh board (ms)",
    "longest stall, restarting (ms)",
    "close request to process exit (ms)",
};
using Figures = std::array<double, kFigureCount>;

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void settle() {
    QThread::msleep(kSettleMs);
}

// The longest stall since the last reset, and a fresh start for the next
// step. A ping that got no answer at all stood for a stall of at least the
// watch's give-up time.
double stretch(StallWatch& stalls, const char* step) {
    const StallWatch::Figures f = stalls.figures();
    stalls.reset();
    if (f.answered == 0) std::cerr << "rupina_stalls_bench: " << step << ": no ping was answered\n";
    double longest = double(f.longest.count());
    if (f.lost > 0) {
        std::cerr << "rupina_stalls_bench: " << step << ": " << f.lost
                  << " pings not answered within " << StallWatch::kGiveUp.count() << " ms\n";
        longest = std::max(longest, double(StallWatch::kGiveUp.count()));
    }
    return longest;
}

bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kStepTimeoutMs);
    do {
        if (done()) return true;
        QThread::msleep(10);
    } while (!deadline.hasExpired());
    return false;
}

// Resizes the window and waits until the X server has the new size.
bool resizedTo(WindowId window, QSize size) {
    return resizeWindow(window, size.width(), size.height()) &&
           waitUntil([&] { return windowSize(window) == size; });
}

std::optional<Figures> playOneGame(StallWatch& stalls) {
    const auto fail = [](const std::string& why) -> std::optional<Figures> {
        std::cerr << "rupina_stalls_bench: " << why << '\n';
        return std::nullopt;
    };
    Figures figures{};
    GameRun game;
    if (!game.valid()) return fail("no scratch directory for the game");

    // Loading: from the window's making (it answers pings before it is
    // shown), through its first paint and the first readable board, until
    // the work left for after the first frame is done.
    QElapsedTimer launch;
    launch.start();
    if (!game.launch()) return fail("the game could not be started");
    WindowId window = 0;
    const QDeadlineTimer windowDeadline(kStepTimeoutMs);
    while (window == 0 && game.running() && !windowDeadline.hasExpired()) {
        const std::vector<WindowId> made =
            findWindows(game.pid(), QStringLiteral("rupina"), /*onlyVisible=*/false);
        if (made.empty())
            QThread::msleep(5);  // leaving the processor to the game's start-up
        else
            window = made.front();
    }
    if (window == 0) return fail("the game made no window");
    stalls.reset();
    stalls.watch(window);
    const BoardShot opening = waitForBoard(window, kStepTimeoutMs);
    if (!opening.reading.tiles) return fail("no readable board: " + opening.reading.problem);
    figures[kLaunchToBoard] = msSince(launch);
    settle();
    figures[kStallLoading] = stretch(stalls, "loading");

    // Resized as small as X allows and back, then as wide as a wide screen,
    // and back: each resize repaints the whole window at its new size. Only
    // the design-sized corner is looked at, as a look at the whole wide
    // window would keep the X server, and so the game, waiting.
    const QRect designArea(QPoint(0, 0), kClientSize);
    const auto boardBack = [&] {
        return waitUntil(
            [&] { return readBoard(grab(window, designArea)).tiles == opening.reading.tiles; });
    };
    if (!moveWindow(window, 0, 0)) return fail("xdotool could not move the window");
    if (!resizedTo(window, {1, 1}) || !resizedTo(window, kClientSize) || !boardBack())
        return fail("the board did not come back after the window was shrunk");
    settle();
    figures[kStallShrinking] = stretch(stalls, "shrunk");
    if (!resizedTo(window, {kWide, kClientSize.height()}) || !boardBack() ||
        !resizedTo(window, kClientSize) || !boardBack())
        return fail("the board did not stay put as the window was stretched");
    settle();
    figures[kStallStretching] = stretch(stalls, "stretched");

    // Every click of the solution but the last, in one go, as fast as the
    // pointer can click, until the board shows them all.
    const auto clicks = rupina::testing::solve(*opening.reading.tiles);
    if (!clicks || clicks->empty()) return fail("the board has no solution");
    Tiles board = *opening.reading.tiles;
    std::vector<QPoint> points;
    for (std::size_t k = 0; k + 1 < clicks->size(); ++k) {
        points.push_back(cellCentre((*clicks)[k]));
        board = rupina::testing::slideTiles(board, (*clicks)[k]);
    }
    if (!points.empty()) {
        if (!clickAt(window, points)) return fail("xdotool could not click");
        if (!waitUntil([&] { return readBoard(grab(window)).tiles == board; }))
            return fail("the board did not follow the clicks");
    }
    settle();
    figures[kStallPlaying] = stretch(stalls, "playing");

    // The winning click, until the celebration shows and has got going.
    if (!clickAt(window, {cellCentre(clicks->back())})) return fail("xdotool could not click");
    if (!waitUntil([&] { return backgroundIs(grab(window), kBlack); }))
        return fail("no celebration after the winning click");
    settle();
    figures[kStallWinning] = stretch(stalls, "winning");

    // The restart button, until a fresh game stands on cyan in the same
    // window: a starting layout, the celebration gone.
    QElapsedTimer restart;
    restart.start();
    if (!clickAt(window, {restartButton()})) return fail("xdotool could not click");
    const BoardShot fresh = waitForFreshGame(window, kStepTimeoutMs);
    if (!fresh.reading.tiles || startLayoutOf(*fresh.reading.tiles) < 0 ||
        !backgroundIs(fresh.image, kCyan))
        return fail("no fresh game after the restart button");
    figures[kRestartToBoard] = msSince(restart);
    settle();
    figures[kStallRestarting] = stretch(stalls, "restarting");

    // Closed as a window manager closes it.
    stalls.watch(0);
    QElapsedTimer closing;
    closing.start();
    if (!requestClose(window)) return fail("the close request could not be sent");
    if (!game.waitForExit(kStepTimeoutMs)) return fail("the game did not end after the close");
    figures[kCloseToExit] = msSince(closing);
    if (game.exitStatus() != QProcess::NormalExit || game.exitCode() != 0)
        return fail("the game ended badly: " + game.stderrLines().join(u'\n').toStdString());
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: rupina_stalls_bench [--runs N]\n";
            return 2;
        }
    }
    if (runs < 1) {
        std::cerr << "rupina_stalls_bench: --runs needs a positive number\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::cerr << "rupina_stalls_bench: no X display (bench/e2e/stalls starts one)\n";
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    StallWatch stalls;
    if (!stalls.connected()) {
        std::cerr << "rupina_stalls_bench: cannot connect to the X display\n";
        return 1;
    }

    const std::string loadBefore = loadAverage();
    std::cerr << "rupina_stalls_bench: " << runs << " games after one warm-up on "
              << std::thread::hardware_concurrency() << " cores, Qt " << qVersion()
              << ", load average " << loadBefore << '\n';
    if (!playOneGame(stalls)) return 1;  // the warm-up: caches filled, not counted

    std::array<std::vector<double>, kFigureCount> seen;
    for (int run = 1; run <= runs; ++run) {
        const std::optional<Figures> figures = playOneGame(stalls);
        if (!figures) return 1;
        std::ostringstream line;
        line << "game " << run << ':';
        for (std::size_t k = 0; k < kFigureCount; ++k) {
            seen[k].push_back((*figures)[k]);
            char value[32];
            std::snprintf(value, sizeof value, " %.0f", (*figures)[k]);
            line << value;
        }
        std::cerr << line.str() << '\n';
    }
    const std::string loadAfter = loadAverage();

    std::printf("| %d games | median | worst |\n|---|---|---|\n", runs);
    for (std::size_t k = 0; k < kFigureCount; ++k)
        std::printf("| %s | %.0f | %.0f |\n", kLabels[k], median(seen[k]),
                    *std::max_element(seen[k].begin(), seen[k].end()));
    std::printf("\n%d games after one warm-up; load average (1, 5, 15 min) %s before, %s after.\n",
                runs, loadBefore.c_str(), loadAfter.c_str());
    return 0;
}
