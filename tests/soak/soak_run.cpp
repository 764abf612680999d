// SPDX-License-Identifier: MIT
#include "soak_run.hpp"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <sstream>

#include "fixture_pictures.hpp"
#include "recorders.hpp"
#include "rupina/core/layouts.hpp"
#include "rupina/core/slide.hpp"
#include "rupina/effects/effects.hpp"
#include "rupina/platform/url_launcher.hpp"
#include "rupina/platform/virtual_clock.hpp"
#include "rupina/window/game_session.hpp"
#include "solver.hpp"

namespace rupina::soak {

namespace {

using testing::Tiles;
// Caps the kept texts only; violationCount goes on counting past it.
constexpr std::size_t kKeptViolations = 20;
constexpr int kClicksBetweenPaints = 25;

bool solved(const Tiles& tiles) {
    return tiles == testing::solvedTiles();
}

// Time(0) and Time(2) after `ticks` seconds: full-width zeros until the
// first tick of each, then plain numbers.
std::pair<QString, QString> clockTexts(std::int64_t ticks) {
    // The full-width zero is used only until a part first ticks: 0 gives "０" and "０", 59 gives "０"
    // and "59", and 60 gives "1" and a plain "0".
    const QString zero = QString::fromUtf8("０");
    const QString minutes = ticks >= 60 ? QString::number(ticks / 60) : zero;
    const QString seconds = ticks == 0 ? zero : QString::number(ticks % 60);
    return {minutes, seconds};
}

}  // namespace

// The session is declared after the pictures and services it is built with, so it is destroyed
// before them; keep that order. The lambdas capture `this`, so a World must stay at one address.
struct SoakRun::World {
    platform::VirtualClock clock;
    testing::RecordingMci mci;
    testing::RecordingUrlLauncher browser;
    std::mt19937 random;
    std::uniform_real_distribution<double> uniform{0.0, 1.0};
    // The game draws its chance from the same generator as the clicks and pauses, so one seed
    // fixes the whole run and an added draw anywhere shifts everything after it.
    window::Services services{clock, mci, browser, [this] { return uniform(random); }};
    const window::PictureLibrary pictures;
    std::unique_ptr<window::GameSession> session;

    SoakFigures figures;
    // What the current game must look like.
    Tiles expected{};
    bool won = false;
    int solvedCalls = 0;
    std::int64_t createdAt = 0;
    std::int64_t wonAt = 0;
    std::array<core::PictureRef, core::kSeikaiSlots> answers{};
    core::PictureRef finalPiece;

    explicit World(unsigned seed) : random(seed) {
        session = std::make_unique<window::GameSession>(pictures, services, effects::attachEffects);
        session->start();
        // Count the wins the window reports, once for all its games.
        QObject::connect(&handlers(), &window::GameHandlers::solved, &handlers(),
                         [this] { ++solvedCalls; });
        beginGame();
    }

    window::GameWindow& window() { return *session->window(); }
    window::GameHandlers& handlers() { return *session->handlers(); }
    // Looked up through the session on each call, because a restart replaces the form; a reference
    // kept across one would dangle.
    window::Form& form() { return handlers().form(); }

    // The game number starts at 1, while the click number runs on over all games.
    void violation(const std::string& what) {
        ++figures.violationCount;
        if (figures.violations.size() < kKeptViolations) {
            std::ostringstream line;
            line << "game " << figures.games << ", click " << figures.clicks << ": " << what;
            figures.violations.push_back(line.str());
        }
    }

    // Takes the fresh board as the baseline for later checks, so the board itself must first prove
    // to be a starting layout. It also empties both recorders, so anything a restart sent has to
    // be checked before this call.
    void beginGame() {
        const core::Board& board = form().board();
        expected = testing::tilesOf(board);
        const bool isStartLayout =
            std::any_of(core::kStartLayouts.begin(), core::kStartLayouts.end(),
                        [&](const core::StartLayout& l) {
                            return std::equal(l.begin(), l.end(), expected.begin());
                        });
        if (!isStartLayout) violation("a game started on a board that is no starting layout");
        for (int k = 0; k < core::kSeikaiSlots; ++k)
            answers[static_cast<std::size_t>(k)] = board.picture(core::seikai(k));
        finalPiece = board.picture(core::koma(core::kFinalPiece));
        if (!finalPiece) violation("no final piece");
        won = false;
        solvedCalls = 0;
        createdAt = clock.now();
        mci.sent.clear();
        browser.opened.clear();
    }

    void checkBoard() {
        const core::Board& board = form().board();
        const Tiles tiles = testing::tilesOf(board);
        if (tiles != expected) violation("the board is not what the rules make of the clicks");
        // tilesOf names tiles by comparing them with the answer slots, so a slot and its tile
        // changing together would still read as correct. Comparing with the pictures kept at the
        // start catches that.
        for (int k = 0; k < core::kSeikaiSlots; ++k)
            if (board.picture(core::seikai(k)) != answers[static_cast<std::size_t>(k)])
                violation("answer slot seikai(" + std::to_string(k) + ") changed");
        if (board.picture(core::koma(core::kEmptyMarker)))
            violation("the empty marker holds a picture");
        if (board.picture(core::koma(core::kFinalPiece)) != finalPiece)
            violation("the final piece changed");
        // This count and the next look at the board without `expected`, so they also catch a
        // mistake in the model. A won board has no empty cell, since the final piece fills the
        // last one.
        const long empties = std::count(tiles.begin(), tiles.end(), -1);
        if (empties != (won ? 0 : 1)) violation("wrong number of empty cells");
        for (int k = 0; k < 15; ++k)
            if (std::count(tiles.begin(), tiles.end(), k) != 1)
                violation("a tile is missing or doubled");
        if (solvedCalls != (won ? 1 : 0))
            violation("the win was reported " + std::to_string(solvedCalls) + " times");
        // Every game hangs its celebration on its own form: one from an
        // earlier game still hanging on would play the success tune again.
        const auto tunes = std::count(mci.sent.begin(), mci.sent.end(), R"(play "seikou.mp3")");
        if (tunes != (won ? 1 : 0))
            violation("the success tune was started " + std::to_string(tunes) + " times");
        const bool black = form().backColor() == 0x000000u;
        if (black != won) violation("the background does not match the state of the game");
    }

    // Counts whole seconds and stops at the win: a game created at 500 ms and read at 62499 ms has
    // 61 ticks, shown as 1 and 1.
    void checkClock() {
        const std::int64_t until = won ? wonAt : clock.now();
        const auto [minutes, seconds] = clockTexts((until - createdAt) / 1000);
        if (form().parts().minutes.text() != minutes || form().parts().seconds.text() != seconds)
            violation("the clock reads " + form().parts().minutes.text().toStdString() + "分" +
                      form().parts().seconds.text().toStdString() + "秒");
    }

    // Works out the expected board first, then sends the real click and compares. Once the game is
    // won the model stands still, so a later click must change nothing.
    void click(int cell) {
        ++figures.clicks;
        const Tiles before = expected;
        if (!won) expected = testing::slideTiles(expected, cell);
        if (expected != before) ++figures.moves;
        handlers().komaClick(cell);
        if (!won && solved(expected)) {
            won = true;
            wonAt = clock.now();
            ++figures.wins;
            expected[15] = 15;  // the final piece fills the last cell
            // Only the last two commands matter here; the min keeps the iterator inside the list
            // when fewer were sent.
            const std::vector<std::string> tail(
                mci.sent.end() - std::min<std::ptrdiff_t>(2, std::ssize(mci.sent)), mci.sent.end());
            if (tail != std::vector<std::string>{R"(close "game.mp3")", R"(play "seikou.mp3")"})
                violation("the win did not switch the music to the success tune");
        }
        checkBoard();
    }

    void letTimePass() {
        // Mostly a moment between clicks, sometimes a long think.
        const bool longThink = std::uniform_int_distribution<int>(0, 19)(random) == 0;
        // The pause averages about 100 ms (19 in 20 around 30, 1 in 20 around 1500), so 200 clicks
        // take some 20 virtual seconds.
        clock.advance(std::uniform_int_distribution<int>(0, longThink ? 3000 : 60)(random));
    }
};

SoakRun::SoakRun(unsigned seed) : world_(std::make_unique<World>(seed)) {}
// Defined here because the unique_ptr needs the complete World to delete it.
SoakRun::~SoakRun() = default;

const SoakFigures& SoakRun::figures() const {
    return world_->figures;
}

void SoakRun::playThenRestart(int clicks, bool win) {
    World& w = *world_;
    std::uniform_int_distribution<int> anyCell(0, 15);
    for (int i = 0; i < clicks; ++i) {
        // With 200 clicks the solver steps in at click index 100, unless random play has already
        // won. Its clicks count in the figures too, and the remaining random ones test a finished
        // game.
        if (win && i == clicks / 2 && !w.won) {
            const auto solution = testing::solve(w.expected);
            if (!solution) w.violation("the solver found no way to finish the board");
            for (const int cell : solution.value_or(std::vector<int>{})) w.click(cell);
            if (!w.won) w.violation("the solution did not win the game");
        }
        w.click(anyCell(w.random));
        w.letTimePass();
        w.checkClock();
        if (i % kClicksBetweenPaints == 0) QCoreApplication::processEvents();
    }
    if (win) {
        w.handlers().homePageClick();
        if (w.browser.opened != std::vector<std::string>{std::string(platform::homePageUrl())})
            w.violation("the home page button did not open the home page, once");
    }

    // The QPointer turns null when the form is destroyed, which must have happened by the time
    // restartClick returns, with no event loop pass in between.
    QPointer<window::Form> old = &w.form();
    w.mci.sent.clear();
    w.handlers().restartClick();
    ++w.figures.games;
    if (old) w.violation("the old game's form outlived its restart");
    if (w.mci.sent != std::vector<std::string>{R"(close "game.mp3")", R"(close "seikou.mp3")",
                                               R"(play "game.mp3")"})
        w.violation("the restart did not close both sounds and start the music afresh");
    // A fresh game has only its clock and the first link of the music chain.
    if (w.clock.armedCount() != 2)
        w.violation(std::to_string(w.clock.armedCount()) + " timers armed after a restart");
    // Has to follow the sound check above, as it clears the recorded commands.
    w.beginGame();
    w.checkBoard();
    w.checkClock();
}

// The second field of statm is resident pages, so 5000 pages of 4096 bytes give 20480000. If the
// file cannot be read the result is 0.
std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace rupina::soak
