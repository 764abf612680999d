// SPDX-License-Identifier: MIT
// What the player sees when the window opens, read from a rendered grab.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <set>
#include <vector>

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

// The frames of the board's cells and of the preview's, at the scale the
// process runs at (QT_SCALE_FACTOR: CTest runs this at 1.25 and 1.5, as at
// 120 and 144 dpi, and at 2): each frame line is one device pixel on a whole
// device pixel, at the cell's outermost row or column, drawn once. A column
// counts as a frame line when every device pixel of it is black over the
// inside of a row of cells; the photographs never are.

bool isFrameBlack(QColor c) {
    return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

// The lines found in `span` (device pixels), which runs over the inside of
// one row of cells (for columns) or one column (for rows).
std::set<int> blackColumns(const QImage& shot, int left, int right, int top, int bottom) {
    std::set<int> found;
    for (int x = left; x <= right; ++x) {
        bool all = true;
        for (int y = top; y <= bottom && all; ++y) all = isFrameBlack(shot.pixelColor(x, y));
        if (all) found.insert(x);
    }
    return found;
}

std::set<int> blackRows(const QImage& shot, int top, int bottom, int left, int right) {
    std::set<int> found;
    for (int y = top; y <= bottom; ++y) {
        bool all = true;
        for (int x = left; x <= right && all; ++x) all = isFrameBlack(shot.pixelColor(x, y));
        if (all) found.insert(y);
    }
    return found;
}

// Where a grid's frame lines must be, along one axis: each cell's outermost
// device pixel at both ends, but for a cell's first edge where the cell
// before it (drawn over it, as the design's order has it) covers it.
std::set<int> expectedLines(const std::vector<QRect>& cells, bool columns) {
    std::set<int> lines;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int first = columns ? cells[i].left() : cells[i].top();
        const int last = columns ? cells[i].right() : cells[i].bottom();
        const int before = i == 0 ? -1 : (columns ? cells[i - 1].right() : cells[i - 1].bottom());
        if (first > before) lines.insert(first);
        lines.insert(last);
    }
    return lines;
}

TEST(Render, FramesAreOneDevicePixelOnWholeDevicePixels) {
    GameFixture game(0);  // empty cell 10
    const qreal ratio = game.window().devicePixelRatioF();
    if (const QByteArray asked = qgetenv("QT_SCALE_FACTOR"); !asked.isEmpty()) {
        ASSERT_DOUBLE_EQ(ratio, asked.toDouble()) << "the window is not at the scale asked for";
    }
    const QImage shot = game.window().grab().toImage();
    if (const QString dir = qEnvironmentVariable("RUPINA_GRAB_DIR"); !dir.isEmpty())
        shot.save(dir + QStringLiteral("/frames-%1.png").arg(ratio));
    const auto device = [ratio](const TwipRect& r) { return deviceRect(drawnRect(r), ratio); };

    struct Grid {
        const char* name;
        TwipRect (*cell)(int);
        std::vector<int> rows, columns;  // those holding no empty cell
    };
    // The preview's last cell has no picture (its inside is the background),
    // and the board's cell 10 is empty: a line is looked for only along rows
    // and columns of photographs.
    const Grid grids[] = {
        {"preview", seikaiRect, {0, 1, 2}, {0, 1, 2}},
        {"board", komaRect, {0, 1, 3}, {0, 1, 3}},
    };
    for (const Grid& grid : grids) {
        std::vector<QRect> columnCells, rowCells;
        for (int i = 0; i < 4; ++i) {
            columnCells.push_back(device(grid.cell(i)));
            rowCells.push_back(device(grid.cell(4 * i)));
        }
        const int left = columnCells.front().left() - 3, right = columnCells.back().right() + 3;
        const int top = rowCells.front().top() - 3, bottom = rowCells.back().bottom() + 3;
        for (int row : grid.rows) {
            const QRect r = device(grid.cell(4 * row));
            EXPECT_EQ(blackColumns(shot, left, right, r.top() + 2, r.bottom() - 2),
                      expectedLines(columnCells, true))
                << grid.name << " row " << row << " at scale " << ratio;
        }
        for (int column : grid.columns) {
            const QRect c = device(grid.cell(column));
            EXPECT_EQ(blackRows(shot, top, bottom, c.left() + 2, c.right() - 2),
                      expectedLines(rowCells, false))
                << grid.name << " column " << column << " at scale " << ratio;
        }
    }
}

TEST(Render, AMoveRepaintsOnlyTheCellsItChanged) {
    GameFixture game(0);
    testing::RepaintLog repainted(game.form());
    game.handlers().komaClick(8);  // 10 ← 9 ← 8
    EXPECT_EQ(repainted.rects, (std::vector<TwipRect>{komaRect(10), komaRect(9), komaRect(8)}));
}

}  // namespace
}  // namespace rupina::window
