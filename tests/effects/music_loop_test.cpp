// SPDX-License-Identifier: MIT
// The background music loop: three one-shot timers that restart "game.mp3"
// every 141 seconds from the load, stopped for good by a win.

#include <gtest/gtest.h>

#include <optional>

#include "effects_fixture.hpp"

namespace rupina::testing {
namespace {

using Sent = std::vector<std::pair<std::int64_t, std::string>>;

constexpr std::int64_t kPeriod = 141'000;
constexpr std::int64_t kTenMinutes = 600'000;
const std::string kPlayGame = R"(play "game.mp3")";
const std::string kCloseGame = R"(close "game.mp3")";
const std::string kPlaySuccess = R"(play "seikou.mp3")";

// Which of the chain's timers is waiting when a case wins: what the case is
// named for. The commands alone tell whether the chain then stopped.
std::string waiting(EffectsGame& game) {
    std::string names;
    for (const char* name : {"M1", "M2", "M3"})
        if (game.timer(name).enabled()) names += name;
    return names;
}

struct MusicCase {
    const char* name;
    std::optional<std::int64_t> winAt;
    const char* waitingAtWin;
};

void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << c.name;
}

class MusicOverTenMinutes : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicOverTenMinutes, SendsExactlyTheseCommands) {
    const MusicCase& c = GetParam();
    EffectsGame game;
    Sent expected{{0, kPlayGame}};
    const std::int64_t stop = c.winAt.value_or(kTenMinutes + 1);
    for (std::int64_t t = kPeriod; t <= kTenMinutes && t < stop; t += kPeriod) {
        expected.emplace_back(t, kCloseGame);
        expected.emplace_back(t, kPlayGame);
    }
    if (c.winAt) {
        game.advance(*c.winAt);
        ASSERT_EQ(waiting(game), c.waitingAtWin);
        game.playToWin();
        expected.emplace_back(*c.winAt, kCloseGame);
        expected.emplace_back(*c.winAt, kPlaySuccess);
    }
    game.advance(kTenMinutes - game.clock.now());
    EXPECT_EQ(game.mci.sent, expected);
}

INSTANTIATE_TEST_SUITE_P(Wins, MusicOverTenMinutes,
                         ::testing::Values(MusicCase{"NoWin", std::nullopt, ""},
                                           MusicCase{"WinWaitingInM1", 30'000, "M1"},
                                           MusicCase{"WinWaitingInM2", 90'000, "M2"},
                                           MusicCase{"WinWaitingInM3", 130'000, "M3"},
                                           MusicCase{"WinInTheThirdPeriod", 2 * kPeriod + 125'000,
                                                     "M3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MusicLoop, ARestartBeginsAFreshPeriod) {
    EffectsGame game(1);
    game.advance(100'000);
    game.restart(1);
    game.mci.sent.clear();

    // The old game's chain would have restarted the music at 141 s.
    game.advance(140'999);
    EXPECT_TRUE(game.mci.sent.empty());
    game.advance(1);
    EXPECT_EQ(game.mci.sent, (Sent{{241'000, kCloseGame}, {241'000, kPlayGame}}));
}

}  // namespace
}  // namespace rupina::testing
