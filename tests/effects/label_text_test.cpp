// SPDX-License-Identifier: MIT
// Every text a label or button can show, in the face that draws it: each
// character is that face's own (no other font fills in, no empty box), and the
// text stays on the lines the label has, inside its rectangle. Run a second
// time by CTest on a machine with no fonts at all, where only the game's own
// faces exist.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "rupina/effects/win_sequence.hpp"
#include "rupina/window/caption_button.hpp"
#include "rupina/window/fonts.hpp"
#include "rupina/window/label_painter.hpp"

namespace rupina::testing {
namespace {

using window::ControlDesign;
using window::TwipRect;

// Where the window draws a label, and so where all of its text must lie:
// its edges rounded to whole pixels.
QRect labelArea(const TwipRect& r) {
    return window::drawnRect(r);
}

// Room around the window in a picture of a label's text, for ink that
// strays past the window's edges.
constexpr int kRoom = 100;

// A label's text as the window lays it out, drawn by the window's own label
// painter with nothing cut away into a clear picture of the window with room
// all round. The window itself clips a label to its rectangle, so a text that
// overran it would be cut there and never seen; here the overrun shows.
QImage unclippedText(window::GameWindow& window, const window::Control& label) {
    QImage picture(window.size() + QSize(2 * kRoom, 2 * kRoom),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(kRoom, kRoom);
    window::LabelPainter().draw(painter, label);
    return picture;
}

// Where a picture has any ink, in window pixels.
QRect inkOf(const QImage& picture) {
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0) ink |= QRect(x - kRoom, y - kRoom, 1, 1);
    return ink;
}

std::string describe(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " to " +
           std::to_string(r.right()) + "," + std::to_string(r.bottom());
}

struct LabelCase {
    const char* name;
    int index;
    std::vector<QString> texts;  // the longest the label takes, and the others it shows
    int lines;                   // as many as the design gives it
};

std::vector<QString> congratulationsAndTitle() {
    std::vector<QString> texts{q("ルピナを完成させてください")};
    for (const char* message : effects::kWinMessages) texts.push_back(q(message));
    return texts;
}

std::vector<LabelCase> labelCases() {
    return {
        {"Time", 0, {q("999"), q("100"), q("59"), q("０")}, 1},
        {"Time", 1, {q("分")}, 1},
        {"Time", 2, {q("59"), q("0"), q("０")}, 1},
        {"Time", 3, {q("秒")}, 1},
        {"Tai", 0, congratulationsAndTitle(), 1},
        {"Tai", 1, {q("こんなふうに")}, 1},
        {"Mes", -1, {q("★★ささらぎルピナ★★よろしくお願いします")}, 2},
    };
}

std::string describe(const LabelCase& c, const QString& text) {
    return std::string(c.name) + "(" + std::to_string(c.index) + ") \"" + text.toStdString() + "\"";
}

// Lays a text out in a font and reports any character that is not drawn by
// `family` itself: one that another font fills in, or one the face lacks.
std::vector<std::string> charactersNotInFace(const QString& text, const QFont& font,
                                             const QString& family) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    std::vector<std::string> wrong;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString drawnBy = run.rawFont().familyName();
        for (const quint32 glyph : run.glyphIndexes())
            if (drawnBy != family || glyph == 0)
                wrong.push_back(drawnBy.toStdString() + " glyph " + std::to_string(glyph));
    }
    if (layout.glyphRuns().isEmpty()) wrong.push_back("nothing laid out");
    return wrong;
}

TEST(LabelText, EveryCharacterIsInTheFaceThatDrawsIt) {
    EffectsGame game;
    // Every digit, half-width and full-width, on the clock's numbers.
    QString digits;
    for (char16_t d = u'0'; d <= u'9'; ++d) digits += QChar(d);
    for (char16_t d = u'０'; d <= u'９'; ++d) digits += QChar(d);
    for (LabelCase c : labelCases()) {
        if (std::string_view(c.name) == "Time") c.texts.push_back(digits);
        const window::Control& label = game.control(c.name, c.index);
        const QFont font = window::labelFont(label.design());
        const QString family = window::familyFor(label.design().font);
        EXPECT_EQ(QFontInfo(font).family(), family) << c.name;
        for (const QString& text : c.texts)
            EXPECT_EQ(charactersNotInFace(text, font, family), std::vector<std::string>{})
                << describe(c, text) << " in " << family.toStdString();
    }
    // The hidden scratch box holds the clicked cell's number.
    const QFont scratch = game.window().scratchBox().font();
    EXPECT_EQ(charactersNotInFace(q("0123456789"), scratch,
                                  window::familyFor(game.parts().scratchBox.design().font)),
              std::vector<std::string>{});
    for (const window::CaptionButton* button :
         {&game.window().homePageButton(), &game.window().restartButton()}) {
        const QString family = QFontInfo(button->font()).family();
        EXPECT_TRUE(family == QString::fromLatin1(window::kGothicFamily) ||
                    family == QString::fromUtf8("ＭＳ Ｐゴシック"))
            << family.toStdString();
        EXPECT_EQ(charactersNotInFace(button->text().simplified(), button->font(), family),
                  std::vector<std::string>{})
            << button->text().toStdString();
    }
}

// The pixels where two grabs differ.
QRect inkBetween(const QImage& before, const QImage& after, int* outside, const QRect& allowed) {
    QRect ink;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y)) continue;
            ink |= QRect(x, y, 1, 1);
            if (!allowed.contains(x, y)) ++*outside;
        }
    return ink;
}

TEST(LabelText, TheLongestTextsStayOnTheLabelsLinesAndInsideIt) {
    for (const LabelCase& c : labelCases()) {
        for (std::size_t k = 0; k < c.texts.size(); ++k) {
            const QString& text = c.texts[k];
            SCOPED_TRACE(describe(c, text));
            EffectsGame game;
            window::Control& label = game.control(c.name, c.index);
            // The message starts off the window's right edge: bring it in whole.
            if (label.rect().right() > window::kFormDesign.clientWidth) label.setLeft(1200);
            label.setVisible(true);
            label.setText(text);
            const QImage drawn = unclippedText(game.window(), label);
            // For a person to look at: RUPINA_GRAB_DIR=/some/dir keeps the pictures.
            if (const QString dir = qEnvironmentVariable("RUPINA_GRAB_DIR"); !dir.isEmpty())
                drawn.save(QStringLiteral("%1/label-%2%3-%4.png")
                               .arg(dir, QString::fromLatin1(c.name))
                               .arg(c.index)
                               .arg(k));

            const QFont font = window::labelFont(label.design());
            const qreal width = window::exactRect(label.rect()).width();
            const QStringList lines = window::wrapLines(text, font, width);
            EXPECT_EQ(lines.size(), c.lines) << lines.join(u'|').toStdString();

            const QRect allowed = labelArea(label.rect());
            const QRect ink = inkOf(drawn);
            ASSERT_FALSE(ink.isEmpty()) << "nothing drawn";
            // None of the text is lost at any edge, top and bottom included.
            EXPECT_TRUE(allowed.contains(ink))
                << "ink " << describe(ink) << " outside the label " << describe(allowed);
            // A fixed-size label keeps its text off its edges; an auto-size
            // one is exactly as wide as its text. Either way all of the
            // widest line is seen, not just the part that fits.
            if (!label.design().autoSize) {
                EXPECT_GT(ink.left(), allowed.left());
                EXPECT_LT(ink.right(), allowed.right());
            }
            qreal widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, QFontMetricsF(font).tightBoundingRect(line).width());
            EXPECT_GE(ink.width(), widest - 2);
            if (c.lines == 1) {
                EXPECT_LE(ink.height(), font.pixelSize() + 2);
            }
        }
    }
}

TEST(LabelText, TheButtonCaptionsKeepTheirLinesAndFitTheFace) {
    EffectsGame game;
    struct ButtonCase {
        window::CaptionButton* button;
        QStringList lines;
    };
    const ButtonCase cases[] = {
        {&game.window().homePageButton(), {q("作者HP")}},
        {&game.window().restartButton(), {q("もう一度"), q("はじめから")}},
    };
    for (const ButtonCase& c : cases) {
        window::CaptionButton& button = *c.button;
        EXPECT_EQ(button.captionLines(), c.lines);
        const QFontMetricsF metrics(button.font());
        for (const QString& line : c.lines)
            EXPECT_LE(metrics.horizontalAdvance(line), button.width() - 6) << line.toStdString();
        // The caption stays on the face, off the edge line of the button.
        const QString caption = button.text();
        const QImage drawn = button.grab().toImage();
        button.setText(QString());
        const QImage bare = button.grab().toImage();
        button.setText(caption);
        int outside = 0;
        const QRect inside = QRect(QPoint(0, 0), button.size()).adjusted(1, 1, -1, -1);
        const QRect ink = inkBetween(bare, drawn, &outside, inside);
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_EQ(outside, 0) << caption.toStdString() << " ink " << ink.x() << "," << ink.y()
                              << " " << ink.width() << "x" << ink.height() << " in "
                              << button.width() << "x" << button.height();
    }
}

// Only meaningful where CTest runs this with a font configuration that has no
// font directory: there the game's faces must be all there is.
TEST(LabelText, WithNoFontsInstalledOnlyTheGameFacesExist) {
    if (qEnvironmentVariableIsEmpty("RUPINA_EXPECT_NO_SYSTEM_FONTS"))
        GTEST_SKIP() << "runs with an empty font configuration (see CMakeLists.txt)";
    window::registerGameFaces();
    QStringList families = QFontDatabase::families();
    // Qt always lists the three generic families, with or without a font behind them.
    for (const char* generic : {"Monospace", "Sans Serif", "Serif"})
        families.removeOne(QString::fromLatin1(generic));
    families.sort();
    EXPECT_EQ(families, (QStringList{QString::fromLatin1(window::kGothicFamily),
                                     QString::fromLatin1(window::kPopFamily)}));
}

}  // namespace
}  // namespace rupina::testing
