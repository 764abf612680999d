// SPDX-License-Identifier: MIT
#pragma once

// Where things stand in the game's window, as a player sees them: the form is
// laid out in twips, fifteen to a pixel at 96 dpi, and turned into pixels as
// the game turns it. The cell grids are the design's own; the other places are
// written out here, so that a window that put them elsewhere would fail.

#include <QPoint>
#include <QRect>

#include "rupina/window/design.hpp"
#include "rupina/window/twips.hpp"

namespace rupina::e2e {

using window::pixelsOf;

// The pixels a control of the form covers, edges rounded as the window draws them.
inline QRect pixels(int left, int top, int width, int height) {
    return window::drawnRect({left, top, width, height});
}

inline constexpr QSize kClientSize{793, 541};

inline QRect boardCell(int cell) {
    return window::drawnRect(window::komaRect(cell));
}
inline QRect previewCell(int cell) {
    return window::drawnRect(window::seikaiRect(cell));
}
inline QRect finishedPicture() {
    return pixels(8100, 1680, 3135, 4695);
}
inline QRect firework(int index) {
    static constexpr int lefts[] = {420, 6750, 3750};
    static constexpr int tops[] = {570, 1260, 60};
    return pixels(lefts[index], tops[index], 2745, 2745);
}
// The band the message and its two water-drop characters scroll along.
inline QRect messageBand(int clientWidth) {
    return QRect(0, pixelsOf(6510), clientWidth, pixelsOf(1185));
}
// Minutes, "分", seconds, "秒".
inline QRect clockLabels() {
    return pixels(3420, 990, 4 * 600, 360);
}
// The title label's line; it grows to the right with its text, up to the buttons.
inline QRect titleLine() {
    return pixels(1110, 270, 9120 - 1110, 525);
}
inline QRect homePageButtonFace() {
    return pixels(9120, 630, 2085, 495);
}
inline QPoint homePageButton() {
    return homePageButtonFace().center();
}
inline QPoint restartButton() {
    return pixels(9120, 1170, 2085, 495).center();
}
// Bare background that nothing covers, before the win or after it.
inline QRect openBackground() {
    return pixels(300, 7950, 1500, 120);
}

}  // namespace rupina::e2e
