// SPDX-License-Identifier: MIT
// How much resident memory the game gains over a long session: 50 games to
// warm up (first paints, font caches, the allocator's own pools), then 500
// more games of 200 random clicks each, every tenth won, each ended by the
// restart button, all in one process on virtual time.
//
//   rupina_soak_rss_bench [restarts]
//
// Every 100 games it prints the resident size twice: as it stands, and after
// handing the allocator's free pages back to the system (malloc_trim). The
// first wanders by a few MiB either way from one game to the next: glibc keeps
// up to twice the largest block it last freed at the top of its heap, and a
// decoded picture is 1.7 MB. The second is what the game really holds, and the
// target (growth under 2 MiB after the warm-up) is judged on it. Exits 1 when
// it is over the target or when any game broke a rule. Runs on Qt's offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <malloc.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "soak_run.hpp"

namespace {

constexpr int kWarmUpRestarts = 50;
constexpr int kClicksPerGame = 200;
constexpr int kWinEvery = 10;
constexpr int kGamesBetweenLooks = 100;
constexpr std::int64_t kTargetGrowth = 2 * 1024 * 1024;

double mebibytes(std::int64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int restarts = argc > 1 ? std::atoi(argv[1]) : 500;

    rupina::soak::SoakRun run(20261213);
    auto play = [&run](int games) {
        for (int game = 0; game < games; ++game)
            run.playThenRestart(kClicksPerGame, run.figures().games % kWinEvery == kWinEvery - 1);
    };
    // The resident size as it stands, then once the allocator has given back
    // what it holds but the game no longer uses.
    auto look = [](const char* when, int games) {
        const std::int64_t raw = rupina::soak::residentBytes();
        malloc_trim(0);
        const std::int64_t trimmed = rupina::soak::residentBytes();
        std::printf("%-8s %5d games  resident %6.2f MiB, trimmed %6.2f MiB\n", when, games,
                    mebibytes(raw), mebibytes(trimmed));
        return std::pair{raw, trimmed};
    };

    play(kWarmUpRestarts);
    const auto [warmRaw, warmTrimmed] = look("warm-up", 0);
    auto last = std::pair{warmRaw, warmTrimmed};
    std::int64_t lowestRaw = warmRaw, highestRaw = warmRaw;
    for (int played = 0; played < restarts;) {
        const int games = std::min(kGamesBetweenLooks, restarts - played);
        play(games);
        played += games;
        last = look("after", played);
        lowestRaw = std::min(lowestRaw, last.first);
        highestRaw = std::max(highestRaw, last.first);
    }
    const std::int64_t growth = last.second - warmTrimmed;

    const auto& figures = run.figures();
    std::printf("games                  %d (%d measured)\n", figures.games, restarts);
    std::printf("clicks                 %ld (%ld moved tiles), wins %d\n", figures.clicks,
                figures.moves, figures.wins);
    std::printf("resident as it stands  %.2f to %.2f MiB over the looks, %+.2f MiB at the end\n",
                mebibytes(lowestRaw), mebibytes(highestRaw), mebibytes(last.first - warmRaw));
    std::printf("growth                 %.3f MiB trimmed (target < %.0f MiB)\n", mebibytes(growth),
                mebibytes(kTargetGrowth));
    std::printf("rule violations        %ld\n", figures.violationCount);
    for (const std::string& violation : figures.violations)
        std::printf("  %s\n", violation.c_str());
    return growth < kTargetGrowth && figures.violationCount == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
