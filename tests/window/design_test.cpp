// SPDX-License-Identifier: MIT
// The form as built matches the form as it was designed: every control's
// place in the stack, rectangle, visibility, texts, colours and timers.

#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "game_fixture.hpp"
#include "rupina/window/fonts.hpp"

namespace rupina::window {
namespace {

using testing::GameFixture;
using testing::namedControl;
using testing::namedTimer;

struct Row {
    const char* name;
    int index;
    int left, top, width, height;
    bool visible;
};

// The windowless controls and widgets, topmost first, as the designers laid
// them out (the two grids are checked on their own below).
const Row kRows[] = {
    {"Command2", -1, 9120, 1170, 2085, 495, true}, {"Tem", -1, 660, 1020, 615, 405, false},
    {"Command1", -1, 9120, 630, 2085, 495, true},  {"Kao2", -1, 9720, 6600, 1035, 1095, false},
    {"Time", 3, 5220, 990, 600, 360, true},        {"Time", 2, 4620, 990, 600, 360, true},
    {"Time", 1, 4020, 990, 600, 360, true},        {"Time", 0, 3420, 990, 600, 360, true},
    {"koma", 17, 570, 6690, 1755, 1185, false},    {"hanabi", 1, 6750, 1260, 2745, 2745, false},
    {"seikai", 16, 8100, 1680, 3135, 4695, false}, {"Tai", 1, 8910, 3780, 1815, 285, true},
    {"Tai", 0, 1110, 270, 7035, 525, true},        {"kao", -1, 17220, 6510, 975, 1185, false},
    {"Mes", -1, 10830, 6600, 6255, 1095, false},   {"hanabi", 2, 3750, 60, 2745, 2745, false},
    {"hanabi", 0, 420, 570, 2745, 2745, false},
};

TEST(Design, ControlsStandWhereTheyWereDesignedInStackingOrder) {
    GameFixture game;
    Form& form = game.form();
    int lastPosition = -1;
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.name) + "(" + std::to_string(row.index) + ")");
        const Control* c = form.find(row.name, row.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rect(), (TwipRect{row.left, row.top, row.width, row.height}));
        EXPECT_EQ(c->visible(), row.visible);
        const int position = static_cast<int>(c - form.controls().data());
        EXPECT_GT(position, lastPosition);
        lastPosition = position;
    }
    // Below the fireworks: the preview (seikai 15 … 1), the empty marker,
    // seikai(0), then the sixteen cells at the very bottom.
    const auto controls = form.controls();
    std::vector<std::string> tail;
    for (std::size_t i = controls.size() - 33; i < controls.size(); ++i)
        tail.push_back(std::string(controls[i].name()) + std::to_string(controls[i].index()));
    std::vector<std::string> expected;
    for (int k = 15; k >= 1; --k) expected.push_back("seikai" + std::to_string(k));
    expected.push_back("koma16");
    expected.push_back("seikai0");
    for (int k = 0; k < 16; ++k) expected.push_back("koma" + std::to_string(k));
    EXPECT_EQ(tail, expected);
}

TEST(Design, TheBoardAndThePreviewLieOnTheirGrids) {
    GameFixture game;
    for (int i = 0; i < 16; ++i) {
        const Control& cell = namedControl(game.form(), "koma", i);
        EXPECT_EQ(cell.rect(), komaRect(i));
        EXPECT_TRUE(cell.visible() && cell.border());
        const Control& answer = namedControl(game.form(), "seikai", i);
        EXPECT_EQ(answer.rect(), seikaiRect(i));
        EXPECT_TRUE(answer.visible() && answer.border());
    }
    // The grids' corners and one inner cell, as the form places them.
    EXPECT_EQ(komaRect(0), (TwipRect{1140, 1680, 1755, 1185}));
    EXPECT_EQ(komaRect(6), (TwipRect{4620, 2850, 1755, 1185}));
    EXPECT_EQ(komaRect(15), (TwipRect{6360, 5190, 1755, 1185}));
    EXPECT_EQ(seikaiRect(0), (TwipRect{8370, 1860, 705, 465}));
    EXPECT_EQ(seikaiRect(15), (TwipRect{10485, 3255, 705, 465}));
    EXPECT_EQ(game.form().parts().emptyMarker.rect(), (TwipRect{8100, 6090, 375, 285}));
    EXPECT_FALSE(game.form().parts().emptyMarker.visible());
}

TEST(Design, TimersStartWithTheirIntervalsAndOnlyTheClockRunning) {
    GameFixture game;  // loaded: the music chain's first link is waiting too
    struct TimerRow {
        const char* name;
        int interval;
        bool enabled;
    };
    const TimerRow timers[] = {{"T", 1000, true},     {"M3", 21000, false}, {"M2", 60000, false},
                               {"M1", 60000, true},   {"MesT", 30, false},  {"Hnat3", 300, false},
                               {"Hnat2", 400, false}, {"HnaT1", 200, false}};
    for (const TimerRow& t : timers) {
        EXPECT_EQ(namedTimer(game.form(), t.name).interval(), t.interval) << t.name;
        EXPECT_EQ(namedTimer(game.form(), t.name).enabled(), t.enabled) << t.name;
    }
}

TEST(Design, TextsColoursAndFacesAreTheFormsOwn) {
    GameFixture game;
    Form& form = game.form();
    struct TextRow {
        const char* name;
        int index;
        const char* text;
        BgrColor colour;
    };
    const TextRow texts[] = {
        {"Time", 0, "０", 0x00FF0000},
        {"Time", 1, "分", 0x00FF0000},
        {"Time", 2, "０", 0x00FF0000},
        {"Time", 3, "秒", 0x00FF0000},
        {"Tai", 0, "ルピナを完成させてください", 0x0000FFFF},
        {"Tai", 1, "こんなふうに", 0x0000FFFF},
        {"Mes", -1, "★★ささらぎルピナ★★よろしくお願いします", 0x0000FFFF},
    };
    for (const TextRow& row : texts) {
        EXPECT_EQ(namedControl(form, row.name, row.index).text(), QString::fromUtf8(row.text))
            << row.name;
        EXPECT_EQ(namedControl(form, row.name, row.index).foreColor(), row.colour) << row.name;
    }
    EXPECT_EQ(form.backColor(), 0x00FFFF00u);
    EXPECT_EQ(game.window().windowTitle(), QStringLiteral("rupina"));
    EXPECT_EQ(game.window().size(), QSize(793, 541));  // 11895 × 8115 twips
    EXPECT_EQ(game.window().restartButton().text(),
              QString::fromUtf8("　　　もう一度　　　はじめから"));
    EXPECT_EQ(game.window().homePageButton().text(), QString::fromUtf8("作者HP"));
    EXPECT_EQ(game.window().homePageButton().palette().color(QPalette::Button),
              QColor(255, 0, 255));
    EXPECT_TRUE(game.window().homePageButton().font().bold());
    EXPECT_EQ(game.window().homePageButton().font().pixelSize(), 15);  // 11.25 pt
    EXPECT_FALSE(game.window().scratchBox().isVisible());
    // Wrapped as the designers meant it: two centred lines on the face.
    EXPECT_EQ(game.window().restartButton().captionLines(),
              (QStringList{QString::fromUtf8("もう一度"), QString::fromUtf8("はじめから")}));
}

TEST(Design, JapaneseFacesResolveToFacesThatHaveTheGlyphs) {
    for (const ControlDesign& d : controlDesigns()) {
        if (d.text.empty()) continue;
        const QFont font = fontFor(d.font);
        const QFontMetrics metrics(font);
        const QString text =
            QString::fromUtf8(d.text.data(), static_cast<qsizetype>(d.text.size()));
        for (const QChar ch : text) {
            if (ch.isSpace()) continue;
            EXPECT_TRUE(metrics.inFontUcs4(ch.unicode()))
                << d.name << " U+" << std::hex << static_cast<unsigned>(ch.unicode());
        }
    }
}

TEST(Design, MissingWindowsFacesGetTheGameFaceOfTheSameCharacter) {
    struct FaceCase {
        const char* face;
        const char* standIn;  // when the Windows face itself is not installed
    };
    const FaceCase cases[] = {
        {"ＭＳ Ｐゴシック", kGothicFamily},
        {"HG創英角ｺﾞｼｯｸUB", kGothicFamily},
        {"HG創英角ﾎﾟｯﾌﾟ体", kPopFamily},
    };
    for (const FaceCase& c : cases) {
        const QFont font = fontFor({c.face, 26.25, false});
        const QString resolved = QFontInfo(font).family();
        EXPECT_EQ(familyFor({c.face, 26.25, false}), resolved) << c.face;
        EXPECT_EQ(font.pixelSize(), 35);
        if (resolved == QString::fromUtf8(c.face)) continue;  // the real face is installed
        EXPECT_EQ(resolved, QString::fromLatin1(c.standIn)) << c.face;
    }
}

TEST(Design, TheAnswersAreSharedPicturesAndTheDesignCellsAreNot) {
    GameFixture game;
    const core::Board& board = game.form().board();
    for (int k = 0; k < 15; ++k) EXPECT_NE(board.picture(core::seikai(k)), nullptr) << k;
    EXPECT_EQ(board.picture(core::seikai(15)), nullptr);
    EXPECT_NE(board.picture(core::seikai(16)), nullptr);
    EXPECT_NE(board.picture(core::koma(17)), nullptr);
    EXPECT_EQ(board.picture(core::koma(16)), nullptr);
    // Two windows in one run share the decoded answers.
    GameFixture other;
    EXPECT_EQ(other.form().board().picture(core::seikai(3)), board.picture(core::seikai(3)));
}

}  // namespace
}  // namespace rupina::window
