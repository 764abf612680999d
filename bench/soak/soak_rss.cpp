// How much resident memory the game gains over a long session: 50 games to
// warm up (first paints, font caches, the allocator's own pools), then 500
// more games of 200 random clicks each, every tenth won, each ended by the
// restart button, all in one process on virtual time.
//
//   rupina_soak_rss_bench [restarts]
//
// Prints the resident size after the warm-up and at the end, and the growth
// between them; the target is under 2 MiB. Exits 1 when the growth is over
// the target or when any game broke a rule. Runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
#include <malloc.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "soak_run.hpp"

namespace {

constexpr int kWarmUpRestarts = 50;
constexpr int kClicksPerGame = 200;
constexpr int kWinEvery = 10;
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
    for (int game = 0; game < kWarmUpRestarts; ++game)
        run.playThenRestart(kClicksPerGame, game % kWinEvery == kWinEvery - 1);
    const std::int64_t warm = rupina::soak::residentBytes();

    for (int game = 0; game < restarts; ++game)
        run.playThenRestart(kClicksPerGame, game % kWinEvery == kWinEvery - 1);
    const std::int64_t end = rupina::soak::residentBytes();
    // What the allocator still holds but the game no longer uses, told apart.
    malloc_trim(0);
    const std::int64_t trimmed = rupina::soak::residentBytes();

    const auto& figures = run.figures();
    std::printf("games                  %d (%d measured)\n", figures.games, restarts);
    std::printf("clicks                 %ld (%ld moved tiles), wins %d\n", figures.clicks,
                figures.moves, figures.wins);
    std::printf("resident after warm-up %.2f MiB\n", mebibytes(warm));
    std::printf("resident at the end    %.2f MiB (%.2f MiB once the allocator is trimmed)\n",
                mebibytes(end), mebibytes(trimmed));
    std::printf("growth                 %.3f MiB (target < %.0f MiB)\n", mebibytes(end - warm),
                mebibytes(kTargetGrowth));
    std::printf("rule violations        %ld\n", figures.violationCount);
    for (const std::string& violation : figures.violations)
        std::printf("  %s\n", violation.c_str());
    return end - warm < kTargetGrowth && figures.violationCount == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
