// SPDX-License-Identifier: MIT
#include "board_reader.hpp"

#include <cmath>
#include <limits>
#include <sstream>

#include "geometry.hpp"

namespace rupina::e2e {

namespace {

// Inside the border, clear of the neighbouring cell's shared edge.
QRect inner(const QRect& r) {
    return r.adjusted(2, 2, -2, -2);
}

}  // namespace

// Root mean square of the channel differences, so the result is in colour levels whatever the
// number of blocks: if every channel differs by 10, the distance is 10.
double Thumb::distance(const Thumb& other) const {
    double sum = 0;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const double d = channels[i] - other.channels[i];
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(channels.size()));
}

// Shrinks an area to a small grid of average colours, which lets cells drawn at different sizes be
// compared.
Thumb thumbOf(const QImage& image, const QRect& area) {
    Thumb thumb;
    for (int row = 0; row < Thumb::kRows; ++row) {
        for (int column = 0; column < Thumb::kColumns; ++column) {
            // Each block ends where the next begins, because both edges come from the same rounded
            // division. The blocks cover the area without gaps or overlaps even when its size does
            // not divide evenly.
            const int x0 = area.left() + area.width() * column / Thumb::kColumns;
            const int x1 = area.left() + area.width() * (column + 1) / Thumb::kColumns;
            const int y0 = area.top() + area.height() * row / Thumb::kRows;
            const int y1 = area.top() + area.height() * (row + 1) / Thumb::kRows;
            double r = 0, g = 0, b = 0;
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    if (!image.valid(x, y)) continue;
                    const QRgb p = image.pixel(x, y);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    ++n;
                }
            const std::size_t at = 3 * static_cast<std::size_t>(row * Thumb::kColumns + column);
            // A block wholly outside the image has no pixels to average; skipping it avoids a
            // division by zero.
            if (n == 0) continue;
            thumb.channels[at] = r / n;
            thumb.channels[at + 1] = g / n;
            thumb.channels[at + 2] = b / n;
        }
    }
    return thumb;
}

// Returns the fraction of pixels whose red, green and blue are each within the tolerance. Pixels
// outside the image count neither way, and an area with none inside gives 0.
double shareOfColour(const QImage& image, const QRect& area, QRgb colour, int tolerance) {
    int match = 0, total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!image.valid(x, y)) continue;
            const QRgb p = image.pixel(x, y);
            ++total;
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++match;
        }
    return total == 0 ? 0 : double(match) / total;
}

// Learns what each tile looks like from the preview in the same screenshot, then matches every
// board cell against those fifteen thumbs. On the first doubt it sets `problem` and returns
// without filling in the tiles, so callers must look at `problem` first.
BoardReading readBoard(const QImage& screen) {
    BoardReading reading;
    std::array<Thumb, 15> tiles;
    for (int k = 0; k < 15; ++k)
        tiles[static_cast<std::size_t>(k)] = thumbOf(screen, inner(previewCell(k)));
    // The preview shows the solved picture, whose last cell is plain cyan. If it is not, something
    // lies over the preview and the thumbs just taken cannot be relied on.
    if (shareOfColour(screen, inner(previewCell(15)), kCyan) < 0.95) {
        reading.problem = "the preview's last cell is not empty: the preview is covered";
        return reading;
    }

    testing::Tiles board{};
    std::array<int, 15> seen{};
    for (int cell = 0; cell < 16; ++cell) {
        const QRect area = inner(boardCell(cell));
        // The gap is recognised by colour before any matching, since the search below would always
        // name some nearest tile, even for an empty cell.
        if (shareOfColour(screen, area, kCyan) > 0.95) {
            board[static_cast<std::size_t>(cell)] = -1;
            continue;
        }
        const Thumb thumb = thumbOf(screen, area);
        int best = -1;
        double bestDistance = std::numeric_limits<double>::max();
        double secondDistance = std::numeric_limits<double>::max();
        for (int k = 0; k < 15; ++k) {
            const double d = thumb.distance(tiles[static_cast<std::size_t>(k)]);
            if (d < bestDistance) {
                // The old best becomes the runner-up. Distances 9, 4, 6 leave best 4 and second 6,
                // the second having been 9 for one step.
                secondDistance = bestDistance;
                bestDistance = d;
                best = k;
            } else if (d < secondDistance) {
                secondDistance = d;
            }
        }
        // A cell must look clearly like one tile and clearly unlike the rest.
        if (bestDistance > 25 || secondDistance < 1.5 * bestDistance) {
            // A nearest distance of 10 needs the next at 15 or more; with 14 the cell is reported
            // as unclear rather than guessed.
            std::ostringstream why;
            why << "cell " << cell << " is unclear: nearest tile " << best << " at " << bestDistance
                << ", next at " << secondDistance;
            reading.problem = why.str();
            return reading;
        }
        board[static_cast<std::size_t>(cell)] = best;
        // Two cells may each match the same tile clearly, so a repeat is caught here.
        if (++seen[static_cast<std::size_t>(best)] > 1) {
            reading.problem = "tile " + std::to_string(best) + " is on two cells";
            return reading;
        }
    }
    reading.tiles = board;
    return reading;
}

// Writes the rows on one line, with a dash for the gap and a slash between rows; a solved board
// ends in "12 13 14 -" with nothing after it.
std::string describe(const testing::Tiles& tiles) {
    std::ostringstream out;
    for (int cell = 0; cell < 16; ++cell) {
        const int t = tiles[static_cast<std::size_t>(cell)];
        out << (t < 0 ? std::string("-") : std::to_string(t))
            << (cell % 4 == 3 ? (cell < 15 ? " / " : "") : " ");
    }
    return out.str();
}

}  // namespace rupina::e2e
