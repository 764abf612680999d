// SPDX-License-Identifier: MIT
// The celebration a solved board sets off: twelve steps in one go, once.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "effects_fixture.hpp"
#include "repaint_log.hpp"

namespace rupina::testing {
namespace {

// The value prints blue first, then green, then red, so 0x00FF80FF comes out as "FF80FF". The
// buffer holds seven digits and the terminator; snprintf cuts anything longer rather than
// overrunning.
std::string hex(window::BgrColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
    return text;
}

// What the celebration changes, read off the window in a fixed order.
std::vector<std::pair<std::string, std::string>> factsOf(window::Form& form) {
    // Each call must give the same facts at the same positions, because Journal compares two
    // readings index by index.
    std::vector<std::pair<std::string, std::string>> facts;
    auto shown = [&form](const char* name, int index = -1) {
        return namedControl(form, name, index).visible() ? "shown" : "hidden";
    };
    auto on = [&form](const char* name) { return namedTimer(form, name).enabled() ? "on" : "off"; };
    facts.emplace_back("seikai(16)", shown("seikai", 16));
    facts.emplace_back("back", hex(form.backColor()));
    const auto& board = form.board();
    // The last piece is recognised by comparing its picture with the one held under koma(17), so
    // the test needs no picture of its own.
    facts.emplace_back("koma(15)", board.picture(core::koma(15)) == board.picture(core::koma(17))
                                       ? "final piece"
                                       : "not final");
    for (const char* t : {"HnaT1", "Hnat2", "Hnat3"}) facts.emplace_back(t, on(t));
    for (const char* c : {"Mes", "kao", "Kao2"}) facts.emplace_back(c, shown(c));
    for (const char* t : {"MesT", "M1", "M2", "M3"}) facts.emplace_back(t, on(t));
    for (int cell = 0; cell < 16; ++cell)
        facts.emplace_back("koma(" + std::to_string(cell) + ") border",
                           form.parts().cells[cell]->border() ? "single" : "none");
    facts.emplace_back("Tai(0) colour", hex(form.parts().title.foreColor()));
    facts.emplace_back("Tai(0) text", form.parts().title.text().toStdString());
    facts.emplace_back("T", on("T"));
    return facts;
}

// Writes down, each time the window repaints or a sound command goes out,
// what has changed since the last time.
struct Journal {
    // The first reading is the baseline: whatever already holds when the journal is made is never
    // reported, only what changes after it.
    explicit Journal(window::Form& watched) : form(watched), last(factsOf(watched)) {}

    window::Form& form;
    std::vector<std::pair<std::string, std::string>> last;
    std::vector<std::string> entries;

    // Everything that changed since the last call is joined into one entry, in the order of
    // factsOf and not the order it happened in: MesT going on and M1 going off become "MesT=on
    // M1=off". No change adds no entry, and a fact that changes and reverts between two calls goes
    // unseen.
    void note() {
        const auto now = factsOf(form);
        std::string entry;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != last[i])
                entry += (entry.empty() ? "" : " ") + now[i].first + "=" + now[i].second;
        if (!entry.empty()) entries.push_back(entry);
        last = now;
    }
};

TEST(WinSequence, RunsItsStepsInOrderInsideTheWinningClick) {
    EffectsGame game;
    game.advance(5'000);
    const auto clicks = solve(tilesOf(game.form().board()));
    ASSERT_TRUE(clicks.has_value());
    // Plays every click but the last, which is kept back so that the journal can be in place
    // before the winning one.
    for (std::size_t i = 0; i + 1 < clicks->size(); ++i) game.handlers().komaClick((*clicks)[i]);
    ASSERT_FALSE(game.parts().finishedPicture.visible());

    Journal journal(game.form());
    // Held in an optional so that it can be dropped by hand below, while the journal its callback
    // refers to still exists.
    auto repaints = std::make_optional<RepaintLog>(
        game.form(), [&journal](const window::TwipRect&) { journal.note(); });
    // Changes are noted before the command is added, so what was done ahead of a sound also stands
    // ahead of it in the entries.
    game.mci.onSend = [&journal](std::string_view command) {
        journal.note();
        journal.entries.push_back("sound " + std::string(command));
    };
    game.chance.script = {drawFor(3, 7)};
    game.handlers().komaClick(clicks->back());
    // Picks up what changed after the last repaint or sound, which no callback would report.
    journal.note();
    // The journal goes before the window does, and the window's unload still
    // sends its sounds.
    game.mci.onSend = nullptr;
    repaints.reset();

    // Facts that share a string changed with no repaint or sound between them; separate strings
    // mean that one came between. Splitting or merging steps in the handler therefore changes this
    // list even when the final state is the same.
    std::vector<std::string> expected{
        "seikai(16)=shown",
        "back=000000",
        "koma(15)=final piece",
        "HnaT1=on Hnat2=on Hnat3=on Mes=shown",
        "kao=shown",
        "Kao2=shown",
        "MesT=on M1=off",
        R"(sound close "game.mp3")",
        R"(sound play "seikou.mp3")",
    };
    // Each cell gets an entry of its own, so the borders must go one at a time, from 0 to 15, with
    // a repaint after each.
    for (int cell = 0; cell < 16; ++cell)
        expected.push_back("koma(" + std::to_string(cell) + ") border=none");
    expected.push_back("Tai(0) colour=FF80FF");
    expected.push_back("Tai(0) text=すごいすごい完璧だ");
    expected.push_back("T=off");
    EXPECT_EQ(journal.entries, expected);
}

// One row of the table: k is the outcome drawn out of seven, 0 to 6, and text is the title it must
// lead to.
struct Congratulation {
    int k;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Congratulation; without it a failure would print the struct as raw bytes.
void PrintTo(const Congratulation& c, std::ostream* os) {
    *os << "message " << c.k;
}

class WinMessage : public ::testing::TestWithParam<Congratulation> {};

TEST_P(WinMessage, IsTheOneDrawn) {
    EffectsGame game;
    game.chance.script = {drawFor(GetParam().k, 7)};
    // Raises the signal directly, so the message is tested without playing a board.
    emit game.handlers().solved();
    EXPECT_EQ(game.parts().title.text(), q(GetParam().text));
    EXPECT_EQ(game.parts().title.foreColor(), 0x00FF80FFu);
}

// The suffix is built from the number because test names must be unique and may not contain the
// messages' punctuation.
INSTANTIATE_TEST_SUITE_P(AllSeven, WinMessage,
                         ::testing::Values(Congratulation{0, "やったね、ありがとう"},
                                           Congratulation{1, "おめでとう、完成です"},
                                           Congratulation{2, "よくできました。あっぱれ"},
                                           Congratulation{3, "すごいすごい完璧だ"},
                                           Congratulation{4, "いいですね。その調子でもう一回"},
                                           Congratulation{5, "ホームページもよろしく→"},
                                           Congratulation{6, "ルピナパズルでした"}),
                         [](const auto& info) { return "Message" + std::to_string(info.param.k); });

TEST(WinSequence, CelebratesOncePerGame) {
    EffectsGame game;
    game.playToWin(drawFor(0, 7));
    const auto sent = game.mci.sent;
    const int draws = game.chance.taken;
    // With the timers switched off by hand, finding one on at the end can only mean that the
    // celebration ran again.
    for (auto& firework : game.parts().fireworks) firework.timer.setEnabled(false);

    // A different message from the winning one: a second draw would replace message 0 in the title
    // with message 6, and also raise the count of draws.
    game.chance.fallback = drawFor(6, 7);
    for (int cell = 0; cell < 16; ++cell) game.handlers().komaClick(cell);
    // Only a board whose pictures failed to load could pass the check again;
    // even then the celebration does not start over.
    emit game.handlers().solved();

    EXPECT_EQ(game.mci.sent, sent);
    EXPECT_EQ(game.chance.taken, draws);
    EXPECT_EQ(game.parts().title.text(), q("やったね、ありがとう"));
    for (const char* t : {"HnaT1", "Hnat2", "Hnat3"}) EXPECT_FALSE(game.timer(t).enabled()) << t;
}

}  // namespace
}  // namespace rupina::testing
