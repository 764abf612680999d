// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

#include "rupina/window/twips.hpp"

namespace rupina::window {

enum class ControlKind { timer, button, textBox, image, label };

// Which decoded picture an image control starts with.
enum class PictureId {
    none,
    tile0,  // tile0 … tile0 + 14 are the fifteen answer tiles
    finalPiece = tile0 + 15,
    finished,
    fireworkA,
    fireworkB,
    fireworkC,
    dropLarge,
    dropSmall,
};
constexpr PictureId tilePicture(int k) {
    return static_cast<PictureId>(static_cast<int>(PictureId::tile0) + k);
}

enum class Alignment { left, centre };

struct FontDesign {
    std::string_view face;  // as the form names it; stand-ins are chosen when drawing
    double points = 0;
    bool bold = false;
};

// One control in its design state. The table of these, in design order, is
// the whole form: building a window from it is what makes a restart put
// every control back as it was. An image always draws its picture stretched
// to its rectangle, so no field says so.
struct ControlDesign {
    ControlKind kind;
    std::string_view name;
    int index = -1;  // element of a control array, or -1
    TwipRect rect{};
    bool visible = true;   // shown at creation; a timer is never shown
    bool enabled = false;  // timers only: ticking from creation
    int interval = 0;      // timers only, milliseconds
    std::string_view text{};
    // Fixed-size labels: a text wider than any the label starts with that it
    // must still show within its lines (the clock's longest count).
    std::string_view widestText{};
    FontDesign font{};
    BgrColor foreColor = 0;
    BgrColor faceColor = 0;  // buttons with a coloured face
    bool colouredFace = false;
    Alignment alignment = Alignment::centre;
    bool autoSize = false;
    bool border = false;  // single-line border
    PictureId picture = PictureId::none;
};

struct FormDesign {
    std::string_view caption;
    BgrColor backColor;
    int clientWidth;   // twips
    int clientHeight;  // twips
};

inline constexpr FormDesign kFormDesign{"rupina", 0x00FFFF00, 11895, 8115};

// The controls in design order, which is also the stacking order of the
// windowless ones: an earlier image or label is drawn over the later ones.
std::span<const ControlDesign> controlDesigns();

// The board cells and the answer preview lie on grids.
constexpr TwipRect komaRect(int cell) {
    return {1140 + 1740 * (cell % 4), 1680 + 1170 * (cell / 4), 1755, 1185};
}
constexpr TwipRect seikaiRect(int cell) {
    return {8370 + 705 * (cell % 4), 1860 + 465 * (cell / 4), 705, 465};
}

}  // namespace rupina::window
