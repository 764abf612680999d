// SPDX-License-Identifier: MIT
// One game from load to celebration to restart, on virtual time, through the
// same session the game itself runs.

#include <gtest/gtest.h>

#include <QPointer>

#include "effects_fixture.hpp"

namespace rupina::testing {
namespace {

// Every windowless control and every timer as the design table has them,
// save M1, which the load step has started.
void expectDesignState(window::Form& form) {
    EXPECT_EQ(form.backColor(), window::kFormDesign.backColor);
    for (const window::Control& c : form.controls()) {
        const window::ControlDesign& d = c.design();
        const std::string what = std::string(d.name) + "(" + std::to_string(d.index) + ")";
        if (d.kind == window::ControlKind::timer) {
            platform::Timer& timer = namedTimer(form, d.name);
            EXPECT_EQ(timer.enabled(), d.enabled || d.name == "M1") << what;
            EXPECT_EQ(timer.interval(), d.interval) << what;
            continue;
        }
        if (d.kind != window::ControlKind::image && d.kind != window::ControlKind::label) continue;
        EXPECT_EQ(c.rect(), d.rect) << what;
        EXPECT_EQ(c.visible(), d.visible) << what;
        EXPECT_EQ(c.border(), d.border) << what;
        EXPECT_EQ(c.foreColor(), d.foreColor) << what;
        EXPECT_EQ(c.text().toStdString(), std::string(d.text)) << what;
    }
}

TEST(WholeGame, PlaysCelebratesAndStartsOverFromTheDesign) {
    EffectsGame game(2);
    window::GameWindow* first = &game.window();
    window::GameHandlers* handlers = &game.handlers();
    expectDesignState(first->form());

    game.clock.advance(83'000);
    const auto clicks = solve(tilesOf(first->form().board()));
    ASSERT_TRUE(clicks.has_value());
    game.chance.script = {drawFor(5, 7)};
    for (const int cell : *clicks) handlers->komaClick(cell);

    window::Form& won = first->form();
    EXPECT_EQ(won.parts().title.text(), q("ホームページもよろしく→"));
    EXPECT_EQ(won.backColor(), 0x000000u);
    game.chance.fallback = drawFor(1, 3);
    const int mesBefore = won.parts().message.left();
    game.clock.advance(60'000);
    EXPECT_EQ(won.parts().minutes.text(), q("1"));
    EXPECT_EQ(won.parts().seconds.text(), q("23"));
    EXPECT_NE(won.parts().message.left(), mesBefore);
    // Fireworks on 1100 ms waits have each flipped dozens of times by now.
    for (auto& firework : won.parts().fireworks) EXPECT_EQ(firework.timer.interval(), 1100);

    game.mci.sent.clear();
    game.chance.script = {drawFor(0, 3)};
    QPointer<window::Form> firstForm = &won;
    game.session->restart();
    // The same window, on a fresh form: the old one and all it held are gone.
    ASSERT_EQ(game.session->window(), first);
    ASSERT_EQ(game.session->handlers(), handlers);
    EXPECT_TRUE(firstForm.isNull());
    EXPECT_EQ(game.gamesStarted, 2);
    EXPECT_EQ(game.mci.commands(),
              (std::vector<std::string>{R"(close "game.mp3")", R"(close "seikou.mp3")",
                                        R"(play "game.mp3")"}));
    window::Form& second = first->form();
    expectDesignState(second);

    // Only the new game's clock counts now, from zero.
    game.clock.advance(1'000);
    EXPECT_EQ(second.parts().minutes.text(), q("０"));
    EXPECT_EQ(second.parts().seconds.text(), q("1"));
    EXPECT_EQ(game.clock.armedCount(), 2u);  // T and M1

    // The second win celebrates once, with nothing of the first game's left
    // hanging on the window.
    game.mci.sent.clear();
    const auto again = solve(tilesOf(second.board()));
    ASSERT_TRUE(again.has_value());
    for (const int cell : *again) handlers->komaClick(cell);
    EXPECT_EQ(game.mci.commands(),
              (std::vector<std::string>{R"(close "game.mp3")", R"(play "seikou.mp3")"}));
    EXPECT_EQ(second.backColor(), 0x000000u);
}

}  // namespace
}  // namespace rupina::testing
