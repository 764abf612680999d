// SPDX-License-Identifier: MIT
// Started where there is no display to show its window on, the game cannot
// play; it says so in one line and ends with a failure code, rather than
// leaving Qt's several lines and an abort with a core dump.

#include <gtest/gtest.h>

#include <QFile>

#include "ends_in_one_line.hpp"
#include "game_run.hpp"

namespace rupina::e2e {
namespace {

struct NoDisplay {
    const char* name;
    std::function<void(QProcessEnvironment&)> arrange;
};

void PrintTo(const NoDisplay& d, std::ostream* out) {
    *out << d.name;
}

const NoDisplay kNoDisplays[] = {
    {"ADisplayThatDoesNotExist",
     [](QProcessEnvironment& env) {
         // No X server answers on display 4242 (the socket is checked below).
         env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
     }},
    {"NoDisplayNamedAtAll",
     [](QProcessEnvironment& env) { env.remove(QStringLiteral("DISPLAY")); }},
    {"AWindowSystemQtDoesNotKnow",
     [](QProcessEnvironment& env) {
         env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-window-system"));
     }},
};

class WithoutADisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutADisplay, TheGameSaysSoInOneLineAndFails) {
    ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/.X11-unix/X4242")));
    GameRun game;
    ASSERT_TRUE(game.valid());
    game.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    GetParam().arrange(game.environment);
    QString line;
    ASSERT_TRUE(endsInOneLine(game, line));
    EXPECT_LE(line.size(), 200);
}

INSTANTIATE_TEST_SUITE_P(Start, WithoutADisplay, ::testing::ValuesIn(kNoDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rupina::e2e
