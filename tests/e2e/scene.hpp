// SPDX-License-Identifier: MIT
#pragma once

// What the tests look for on the game's screen, each read from a screenshot
// of the client area: the board, the clock's ink, the fireworks, the message,
// the title and the plain background.

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "board_reader.hpp"
#include "desktop.hpp"

namespace rupina::e2e {

inline constexpr QRgb kBlack = qRgb(0, 0, 0);

// Grabs the window until its board can be read (the first paint may still be
// on its way), or gives up after `timeoutMs`.
struct BoardShot {
    QImage image;
    BoardReading reading;
};
BoardShot waitForBoard(WindowId window, int timeoutMs = 5000, const QRect& area = {});

// Grabs the window until it shows a fresh game, a starting layout on the cyan
// background, as after the restart button, or gives up after `timeoutMs`.
BoardShot waitForFreshGame(WindowId window, int timeoutMs);

// Which of the three starting layouts the board is, or -1.
int startLayoutOf(const testing::Tiles& tiles);

// The centre of a board cell, where a click lands.
QPoint cellCentre(int cell);

// The clock's ink: the pixels of the minutes and of the seconds digits drawn
// in the clock's blue, as masks of equal size.
struct ClockInk {
    std::vector<bool> minutes;
    std::vector<bool> seconds;
    int inkOf(const std::vector<bool>& mask) const;
};
ClockInk clockInk(const QImage& screen);
// Share of the pixels that differ between two masks, against their union.
double maskDifference(const std::vector<bool>& a, const std::vector<bool>& b);
// The clock reads zero minutes and zero seconds: both digits are the same
// full-width zero, drawn alike in labels of the same size.
bool clockAtZero(const QImage& screen);

bool backgroundIs(const QImage& screen, QRgb colour);

// How much of firework `index`'s own picture shows where it stands, 0 to 1.
double fireworkShowing(const QImage& screen, int index);

// The leftmost column of the message band with the message's yellow in it,
// or nothing when the band holds none.
std::optional<int> messageLeft(const QImage& screen);

// The title's pink ink and which of the seven congratulations it is, by
// drawing each in the title's font where the title stands and comparing.
struct TitleReading {
    int message = -1;    // index into congratulations(), or -1
    double overlap = 0;  // of the best candidate's ink with the screen's, 0 to 1
    double runnerUp = 0;
    int pinkPixels = 0;
};
const std::vector<QString>& congratulations();
TitleReading readTitle(const QImage& screen);

QImage picture(const QString& name);

}  // namespace rupina::e2e
