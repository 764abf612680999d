// SPDX-License-Identifier: MIT
// What the player sees when the window opens, read from a rendered grab.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "game_fixture.hpp"
#include "pixels.hpp"
#include "repaint_log.hpp"

namespace rupina::window {
namespace {

using testing::centreOf;
using testing::GameFixture;
using testing::namedControl;

using testing::isCyan;
using testing::isYellow;

// Pixels passing `test` where a control is drawn.
int countPixels(const QImage& image, const TwipRect& area, auto&& test) {
    return testing::countPixels(image, repaintRect(area), test);
}

// How far what was drawn inside an image's border is from its picture.
double differenceFromPicture(const QImage& shot, const TwipRect& area,
                             const core::PictureRef& ref) {
    return testing::pictureDifference(shot, drawnRect(area), testing::imageOf(ref),
                                      testing::insideBorder);
}

TEST(Render, TheOpeningWindowShowsBoardPreviewTitleAndClockOnCyan) {
    GameFixture game(0);  // empty cell 10
    const QImage shot = game.window().grab().toImage();
    ASSERT_EQ(shot.size() / shot.devicePixelRatio(), QSize(793, 541));
    // For a person to look at: RUPINA_GRAB_DIR=/some/dir keeps the grab.
    if (const QString dir = qEnvironmentVariable("RUPINA_GRAB_DIR"); !dir.isEmpty())
        shot.save(dir + QStringLiteral("/opening.png"));

    EXPECT_TRUE(isCyan(shot.pixelColor(3, 3)));
    EXPECT_TRUE(isCyan(shot.pixelColor(780, 530)));
    // The empty cell and the empty bottom-right preview cell show the background.
    EXPECT_TRUE(isCyan(shot.pixelColor(centreOf(komaRect(10)))));
    EXPECT_TRUE(isCyan(shot.pixelColor(centreOf(seikaiRect(15)))));
    // Every other cell and preview cell shows its own picture.
    const core::Board& board = game.form().board();
    for (int cell = 0; cell < 16; ++cell) {
        if (cell != 10) {
            EXPECT_LT(differenceFromPicture(shot, komaRect(cell), board.picture(core::koma(cell))),
                      12.0)
                << "cell " << cell;
        }
        if (cell != 15) {
            EXPECT_LT(
                differenceFromPicture(shot, seikaiRect(cell), board.picture(core::seikai(cell))),
                16.0)
                << "preview " << cell;
        }
    }
    // The cells' single-line borders: black on the shared edge of cells 0 and 1.
    const int edgeX = drawnRect(komaRect(1)).left();
    EXPECT_EQ(shot.pixelColor(edgeX, centreOf(komaRect(0)).y()), QColor(Qt::black));

    // The title in yellow, the clock in blue, the caption under the preview.
    auto yellow = [](QColor c) { return isYellow(c); };
    auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
    EXPECT_GT(countPixels(shot, game.form().parts().title.rect(), yellow), 400);
    EXPECT_GT(countPixels(shot, game.form().parts().previewCaption.rect(), yellow), 60);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(countPixels(shot, namedControl(game.form(), "Time", i).rect(), blue), 20) << i;
    // Nothing of the celebration yet.
    EXPECT_EQ(countPixels(shot, game.form().parts().message.rect(), yellow), 0);
}

TEST(Render, AMoveRepaintsOnlyTheCellsItChanged) {
    GameFixture game(0);
    testing::RepaintLog repainted(game.form());
    game.handlers().komaClick(8);  // 10 ← 9 ← 8
    EXPECT_EQ(repainted.rects, (std::vector<TwipRect>{komaRect(10), komaRect(9), komaRect(8)}));
}

}  // namespace
}  // namespace rupina::window
