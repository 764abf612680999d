// SPDX-License-Identifier: MIT
// The form as a player meets it when the window opens: where the board and
// the preview are drawn, which cell a click at any point of the board lands
// on, what is drawn over what where controls overlap, the texts to read, and
// the faces that draw them.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game_fixture.hpp"
#include "pixels.hpp"
#include "rupina/window/fonts.hpp"

namespace rupina::window {
namespace {

using testing::GameFixture;

QImage grabOf(GameWindow& window) {
    QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.devicePixelRatio(), 1.0) << "the pixel positions below are at 96 dpi";
    return shot;
}

// A straight black line across the window, as the single-line borders draw.
struct Line {
    int at;        // the column (or row) it lies in
    int from, to;  // where it runs, ends included
    friend bool operator==(const Line&, const Line&) = default;
};

void PrintTo(const Line& l, std::ostream* os) {
    *os << "{" << l.at << ": " << l.from << ".." << l.to << "}";
}

// Every run of pure black at least `minLength` pixels long down a column
// (or along a row): the borders, found in what was drawn, not in the table.
std::vector<Line> blackLines(const QImage& shot, bool columns, int minLength) {
    const int lines = columns ? shot.width() : shot.height();
    const int length = columns ? shot.height() : shot.width();
    std::vector<Line> found;
    for (int at = 0; at < lines; ++at) {
        int start = -1;
        for (int i = 0; i <= length; ++i) {
            const bool black =
                i < length && (columns ? shot.pixel(at, i) : shot.pixel(i, at)) == qRgb(0, 0, 0);
            if (black && start < 0) start = i;
            if (!black && start >= 0) {
                if (i - start >= minLength) found.push_back({at, start, i - 1});
                start = -1;
            }
        }
    }
    return found;
}

TEST(Design, TheBoardAndThePreviewAreDrawnOnTheirLinesOnCyan) {
    GameFixture game(0);  // empty cell 10: its border is still drawn
    const QImage shot = grabOf(game.window());
    ASSERT_EQ(shot.size(), QSize(793, 541));

    // The board: four cells of 116 × 78 pixels each way, neighbours sharing
    // their edge line. The preview: four of 47 × 31, each with its own lines,
    // so that they stand doubled between neighbours.
    std::vector<Line> expectedColumns;
    for (const int x : {76, 192, 308, 424, 540}) expectedColumns.push_back({x, 112, 424});
    for (const int x : {558, 604, 605, 651, 652, 698, 699, 745})
        expectedColumns.push_back({x, 124, 247});
    std::vector<Line> expectedRows;
    for (const int y : {112, 190, 268, 346, 424}) expectedRows.push_back({y, 76, 540});
    for (const int y : {124, 154, 155, 185, 186, 216, 217, 247})
        expectedRows.push_back({y, 558, 745});
    std::sort(expectedRows.begin(), expectedRows.end(),
              [](const Line& a, const Line& b) { return a.at < b.at; });
    // Any line longer than the shortest border is one of these: nothing else
    // draws black at the opening.
    EXPECT_EQ(blackLines(shot, true, 100), expectedColumns);
    EXPECT_EQ(blackLines(shot, false, 100), expectedRows);

    // Around them only the background: left of the board, between the board
    // and the preview, below both, and where the hidden scratch box, the
    // final piece, the empty marker, the message and its drops wait.
    const struct {
        const char* what;
        QRect area;
    } bare[] = {
        {"left of the board", {0, 56, 76, 485}},
        {"under the title, left of the clock", {0, 56, 228, 56}},
        {"between the board and the preview", {541, 112, 17, 429}},
        {"below the board", {0, 425, 793, 116}},
        {"right of the preview", {746, 112, 47, 429}},
    };
    for (const auto& b : bare) {
        int notCyan = 0;
        QPoint first;
        for (int y = b.area.top(); y <= b.area.bottom(); ++y)
            for (int x = b.area.left(); x <= b.area.right(); ++x)
                if (!testing::isCyan(shot.pixelColor(x, y)) && notCyan++ == 0) first = QPoint(x, y);
        EXPECT_EQ(notCyan, 0) << b.what << ": first at " << first.x() << ", " << first.y();
    }
}

// The cell a click lands on, by the drawn lines: a point on the line two
// cells share belongs to the one drawn over the other, the upper or left.
int drawnCellAt(int x, int y) {
    int column = 0;
    for (const int line : {192, 308, 424}) column += x > line ? 1 : 0;
    int row = 0;
    for (const int line : {190, 268, 346}) row += y > line ? 1 : 0;
    return row * 4 + column;
}

TEST(Design, EveryPointOfTheBoardLandsOnTheCellDrawnThere) {
    GameFixture game(0);
    Form& form = game.form();
    const QRect board(QPoint(76, 112), QPoint(540, 424));  // as drawn, lines included
    int wrong = 0;
    for (int y = board.top() - 3; y <= board.bottom() + 3; ++y)
        for (int x = board.left() - 3; x <= board.right() + 3; ++x) {
            // Where a mouse event at this pixel is looked up.
            const Control* hit = form.controlAt(twipsAt(QPointF(x, y)));
            const Control* expected =
                board.contains(x, y) ? form.parts().cells[drawnCellAt(x, y)] : nullptr;
            if (hit != expected && wrong++ < 5)
                ADD_FAILURE() << "at " << x << ", " << y << ": "
                              << (hit ? std::string(hit->name()) + std::to_string(hit->index())
                                      : std::string("nothing"));
        }
    EXPECT_EQ(wrong, 0);
}

QImage pictureDrawnAs(const Control& image) {
    const QImage picture = testing::imageOf(image.picture());
    if (picture.isNull()) return {};
    return picture.convertToFormat(QImage::Format_ARGB32)
        .scaled(drawnRect(image.rect()).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Where two controls overlap: the pixels both cover, clear of their edges,
// at which each is solid (a picture opaque there, or a label), so that
// whichever is drawn last is all that is seen.
struct Overlapping {
    QRect area;
    std::vector<QPoint> opaque;

    Overlapping(const Control& upper, const Control& lower)
        : area(drawnRect(upper.rect()).intersected(drawnRect(lower.rect()))) {
        const QRect inner = area.intersected(drawnRect(upper.rect()).adjusted(2, 2, -2, -2))
                                .intersected(drawnRect(lower.rect()).adjusted(2, 2, -2, -2));
        const QImage up = pictureDrawnAs(upper);
        const QImage low = pictureDrawnAs(lower);
        const auto opaqueIn = [](const QImage& picture, const Control& c, int x, int y) {
            if (picture.isNull()) return c.kind() == ControlKind::label;
            const QRect drawn = drawnRect(c.rect());
            return qAlpha(picture.pixel(x - drawn.left(), y - drawn.top())) == 255;
        };
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                if (opaqueIn(up, upper, x, y) && opaqueIn(low, lower, x, y))
                    opaque.emplace_back(x, y);
    }

    // Mean difference per channel between the grab and an image's picture.
    double differenceFrom(const QImage& shot, const Control& image) const {
        const QImage picture = pictureDrawnAs(image);
        const QPoint origin = drawnRect(image.rect()).topLeft();
        double sum = 0;
        for (const QPoint p : opaque)
            sum += testing::channelDifference(shot.pixelColor(p), picture.pixelColor(p - origin));
        return opaque.empty() ? -1.0 : sum / static_cast<double>(opaque.size());
    }
};

struct OverlapCase {
    const char* what;
    Control& (*upper)(FormParts&);
    Control& (*lower)(FormParts&);
};

// Where the controls overlap once the celebration shows them: the fireworks
// over the cells and the finished picture, the title and the clock over the
// fireworks, and the finished picture over its caption, which it replaces.
const OverlapCase kOverlaps[] = {
    {"firework A over cell 0", [](FormParts& p) -> Control& { return p.fireworks[0].image; },
     [](FormParts& p) -> Control& { return *p.cells[0]; }},
    {"firework C over cell 2", [](FormParts& p) -> Control& { return p.fireworks[2].image; },
     [](FormParts& p) -> Control& { return *p.cells[2]; }},
    {"firework B over the finished picture",
     [](FormParts& p) -> Control& { return p.fireworks[1].image; },
     [](FormParts& p) -> Control& { return p.finishedPicture; }},
    {"the title over firework C", [](FormParts& p) -> Control& { return p.title; },
     [](FormParts& p) -> Control& { return p.fireworks[2].image; }},
    {"the seconds over firework C", [](FormParts& p) -> Control& { return p.seconds; },
     [](FormParts& p) -> Control& { return p.fireworks[2].image; }},
    {"the finished picture over the preview's caption",
     [](FormParts& p) -> Control& { return p.finishedPicture; },
     [](FormParts& p) -> Control& { return p.previewCaption; }},
};

TEST(Design, WhatIsDrawnOnTopIsWhatAClickThereFinds) {
    for (const OverlapCase& c : kOverlaps) {
        SCOPED_TRACE(c.what);
        GameFixture game(0);
        Control& upper = c.upper(game.form().parts());
        Control& lower = c.lower(game.form().parts());
        upper.setVisible(true);
        lower.setVisible(true);
        const Overlapping overlap(upper, lower);
        ASSERT_FALSE(overlap.area.isEmpty()) << "they do not overlap";
        ASSERT_GT(overlap.opaque.size(), 20u) << "too little of them covers the other";

        // A click in the middle of where they overlap finds the upper one.
        const Control* hit = game.form().controlAt(twipsAt(overlap.area.center()));
        EXPECT_EQ(hit, &upper) << (hit ? std::string(hit->name()) : std::string("nothing"));

        const QImage shot = grabOf(game.window());
        if (upper.kind() == ControlKind::image) {
            // The upper picture is seen, not what is below it.
            EXPECT_LT(overlap.differenceFrom(shot, upper), 12.0);
            if (lower.kind() == ControlKind::image) {
                EXPECT_GT(overlap.differenceFrom(shot, lower), 30.0);
            }
        }
        // A text on top is seen over the picture: without it, those pixels
        // change. A text below is hidden: without it, nothing changes.
        Control& label = upper.kind() == ControlKind::label ? upper : lower;
        if (label.kind() == ControlKind::label) {
            const QString text = label.text();
            label.setText(QString());
            const QImage bare = grabOf(game.window());
            label.setText(text);
            int ink = 0;
            for (const QPoint p : overlap.opaque) ink += shot.pixel(p) != bare.pixel(p) ? 1 : 0;
            if (&label == &upper) {
                EXPECT_GT(ink, 10);
            } else {
                EXPECT_EQ(ink, 0);
            }
        }
    }
}

// The opening title and clock are read where their changes are tested (a
// restart, the clock's ticks); these are the texts nothing else changes.
TEST(Design, TheTextsAPlayerReads) {
    GameFixture game;
    FormParts& parts = game.form().parts();
    const struct {
        const char* what;
        QString shown;
        const char* text;
    } texts[] = {
        {"preview caption", parts.previewCaption.text(), "こんなふうに"},
        {"message", parts.message.text(), "★★ささらぎルピナ★★よろしくお願いします"},
        {"home page button", game.window().homePageButton().text(), "作者HP"},
        // Full-width spaces: they lay the caption onto its two lines.
        {"restart button", game.window().restartButton().text(), "　　　もう一度　　　はじめから"},
    };
    for (const auto& t : texts) EXPECT_EQ(t.shown, QString::fromUtf8(t.text)) << t.what;
}

TEST(Design, TheHomePageButtonStandsOutInMagentaBoldAndTheRestartButtonDoesNot) {
    GameFixture game;
    const auto magentaShare = [](CaptionButton& button) {
        const QImage face = button.grab().toImage();
        int magenta = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                magenta += c.red() > 200 && c.green() < 150 && c.blue() > 200 ? 1 : 0;
            }
        return static_cast<double>(magenta) / (face.width() * face.height());
    };
    EXPECT_GT(magentaShare(game.window().homePageButton()), 0.5);
    EXPECT_EQ(magentaShare(game.window().restartButton()), 0.0);
    // 11.25 points, bold, on both.
    for (CaptionButton* button :
         {&game.window().homePageButton(), &game.window().restartButton()}) {
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->font().pixelSize(), 15);
    }
    // And the title's 26.25 points.
    EXPECT_EQ(labelFont(game.form().parts().title.design()).pixelSize(), 35);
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
