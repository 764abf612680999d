// SPDX-License-Identifier: MIT
// The game has no command line: whatever it is started with, Qt's own
// options included, it comes up the same, in its design size and centred on
// the screen, and plays as always.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "desktop.hpp"
#include "game_run.hpp"
#include "geometry.hpp"
#include "scenario.hpp"
#include "scene.hpp"
#include "services.hpp"

namespace rupina::e2e {
namespace {

struct CommandLine {
    const char* name;
    QStringList arguments;
};

void PrintTo(const CommandLine& c, std::ostream* out) {
    *out << c.name;
}

// Options Qt would take, each of which would stop the game or change its
// window. (Those that would mirror or restyle it, -reverse and -style, are
// left out: this window draws and places everything itself, so they would
// change nothing to be seen.)
const CommandLine kCommandLines[] = {
    {"None", {}},
    {"AWindowSystemThatDoesNotExist", {QStringLiteral("-platform"), QStringLiteral("nonexistent")}},
    {"AWindowGeometry", {QStringLiteral("-qwindowgeometry"), QStringLiteral("200x150+7+9")}},
    {"AnX11Geometry", {QStringLiteral("-geometry"), QStringLiteral("300x100+0+0")}},
    {"AnotherTitle", {QStringLiteral("-qwindowtitle"), QStringLiteral("other")}},
};

class StartedWith : public ::testing::TestWithParam<CommandLine> {};

TEST_P(StartedWith, TheGameComesUpAsDesignedCentredAndPlays) {
    RUPINA_NEED_DISPLAY();
    GameRun game;
    ASSERT_TRUE(game.valid());
    game.arguments = GetParam().arguments;
    ASSERT_TRUE(game.start()) << game.stderrLines().join(u'\n').toStdString();

    EXPECT_EQ(windowTitle(game.window()), QStringLiteral("rupina"));
    // The window as the player sees it is centred on the screen; here, with
    // no window manager, it has no frame, and what X has is the whole of it.
    const auto geometry = windowGeometry(game.window());
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->size(), kClientSize);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(geometry->center().x() - screen.center().x()), 1)
        << geometry->x() << " on a screen " << screen.width() << " wide";
    EXPECT_LE(std::abs(geometry->center().y() - screen.center().y()), 1)
        << geometry->y() << " on a screen " << screen.height() << " high";

    const BoardShot opening = waitForBoard(game.window());
    EXPECT_TRUE(opening.reading.tiles.has_value()) << opening.reading.problem;
    ASSERT_TRUE(closeLikeAWindowManager(game));
    expectOnlyOneLineNotes(game.stderrLines());
}

INSTANTIATE_TEST_SUITE_P(CommandLine, StartedWith, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rupina::e2e
