// SPDX-License-Identifier: MIT
#pragma once

// Reads the board off a screenshot the way a player would: each board cell
// is compared with the tiles of the preview beside it, and the one it looks
// like names it. Only the state before the win can be read so; the finished
// picture covers the preview afterwards.

#include <QImage>
#include <QRect>
#include <array>
#include <optional>
#include <string>

#include "pixels.hpp"
#include "solver.hpp"

namespace rupina::e2e {

// The form's background, which shows through the empty cell.
inline constexpr QRgb kCyan = qRgb(0, 255, 255);

// A small picture of an area: the mean colour of each part of a grid laid
// over it, leaving out the edge where a cell's border is drawn.
struct Thumb {
    static constexpr int kColumns = 6;
    static constexpr int kRows = 4;
    std::array<double, 3 * kColumns * kRows> channels{};
    double distance(const Thumb& other) const;
};
Thumb thumbOf(const QImage& image, const QRect& area);

// How much of an area is one flat colour, 0 to 1 (within a small tolerance).
double shareOfColour(const QImage& image, const QRect& area, QRgb colour, int tolerance = 24);

// How far an area of the screen is from a picture drawn stretched to it.
using testing::pictureDifference;

// The board as tile numbers (-1 for the empty cell), or why it could not be
// read: a cell that looks like no tile or like two, a tile on two cells.
struct BoardReading {
    std::optional<testing::Tiles> tiles;
    std::string problem;
};
BoardReading readBoard(const QImage& screen);

std::string describe(const testing::Tiles& tiles);

}  // namespace rupina::e2e
