// SPDX-License-Identifier: MIT
// What the player sees the moment the puzzle is solved, read from a grab of
// the window.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cmath>

#include "effects_fixture.hpp"
#include "pixels.hpp"

namespace rupina::testing {
namespace {

using window::TwipRect;

using window::drawnRect;

// How far what was drawn where an image lies is from its picture, over the
// pixels `keep` picks (given the pixel and the rectangle it was drawn in).
double difference(const QImage& shot, const TwipRect& area, const core::PictureRef& ref,
                  auto&& keep) {
    return pictureDifference(shot, drawnRect(area), imageOf(ref), keep);
}

// The right column and bottom row: a cell's own edges, where its single-line
// border would be drawn. No neighbouring cell covers them, but the finished
// picture, shown after the win, covers the right column of the last column of
// cells; those pixels are left out.
auto ownEdges(QRect covered) {
    return [covered](QPoint at, QRect drawn) {
        const bool edge = at.x() == drawn.right() || at.y() == drawn.bottom();
        return edge && !covered.contains(at);
    };
}

// Pixels passing `test` where a control is drawn.
int countPixels(const QImage& shot, const TwipRect& area, auto&& test) {
    return testing::countPixels(shot, drawnRect(area), test);
}

bool isBlack(QColor c) {
    return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}
bool isPink(QColor c) {
    return c.red() > 220 && c.green() > 90 && c.green() < 170 && c.blue() > 220;
}

QImage grabOf(EffectsGame& game, const char* name) {
    QImage shot = game.window().grab().toImage();
    // For a person to look at: RUPINA_GRAB_DIR=/some/dir keeps the grab.
    if (const QString dir = qEnvironmentVariable("RUPINA_GRAB_DIR"); !dir.isEmpty())
        shot.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return shot;
}

TEST(CelebrationRender, ShowsTheFinishedPuzzleOnBlackWithAPinkCongratulation) {
    EffectsGame game(1);
    game.window().show();
    const core::Board& board = game.form().board();

    // Before the win the cells' borders are there to be seen, which is what
    // makes their absence below mean something.
    const QImage before = grabOf(game, "before-win");
    const QRect finished = drawnRect(game.parts().finishedPicture.rect());
    double borderedEdges = 0;
    int tiles = 0;
    for (int cell = 0; cell < 16; ++cell) {
        if (board.isEmpty(cell)) continue;
        borderedEdges += difference(before, window::komaRect(cell), board.picture(core::koma(cell)),
                                    ownEdges(finished));
        ++tiles;
    }
    ASSERT_GT(borderedEdges / tiles, 40.0);

    game.playToWin(drawFor(4, 7));
    const QImage shot = grabOf(game, "celebration");
    ASSERT_EQ(shot.size() / shot.devicePixelRatio(), QSize(793, 541));

    EXPECT_TRUE(isBlack(shot.pixelColor(3, 3)));
    EXPECT_TRUE(isBlack(shot.pixelColor(780, 530)));
    EXPECT_TRUE(isBlack(shot.pixelColor(40, 100)));

    // The finished picture lies over the preview.
    EXPECT_LT(difference(shot, game.parts().finishedPicture.rect(),
                         board.picture(core::seikai(core::kFinishedPicture)), insideBorder),
              12.0);
    // Every cell shows its piece, the final one in cell 15, with no border.
    for (int cell = 0; cell < 16; ++cell) {
        const core::PictureRef piece = cell == 15 ? board.picture(core::koma(core::kFinalPiece))
                                                  : board.picture(core::seikai(cell));
        EXPECT_LT(difference(shot, window::komaRect(cell), piece, insideBorder), 12.0)
            << "cell " << cell;
        EXPECT_LT(difference(shot, window::komaRect(cell), piece, ownEdges(finished)), 20.0)
            << "border on cell " << cell;
    }

    // The title: a message of the table, in pink, no longer yellow.
    const window::Control& title = game.parts().title;
    EXPECT_EQ(title.text(), QString::fromUtf8("いいですね。その調子でもう一回"));
    EXPECT_GT(countPixels(shot, title.rect(), isPink), 400);
    EXPECT_EQ(countPixels(shot, title.rect(), isYellow), 0);
}

}  // namespace
}  // namespace rupina::testing
