// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "rupina/window/design.hpp"

namespace rupina::window {

// The faces the game carries in its resources, which stand in for the
// form's Japanese Windows faces wherever those are not installed: they hold
// every character the game shows, and nothing else.
inline constexpr const char* kGothicFamily = "Rupina Gothic";
inline constexpr const char* kPopFamily = "Rupina Pop";

// Before Qt starts: where none of the design's faces is installed, the font
// configuration Qt reads holds no font at all, so that it reads nothing the
// game will not draw with; the carried faces are then its only ones. The
// machine's choices of how glyphs are drawn are kept. Nothing changes where a
// design face is installed, or where fontconfig's own variables are set.
void useOnlyTheGameFacesUnlessTheDesignsAreInstalled();

// Hands the carried faces to Qt, once per run; later calls do nothing. A face
// that cannot be read gets a one-line note, and the machine's fonts draw.
void registerGameFaces();

// The font for a face as the form names it, sized in pixels at 96 dpi (one
// point is 4/3 px). A named Windows face that is installed draws; otherwise
// the carried face of the same character stands in: the gothic for the
// gothics, the pop face for the pop face.
QFont fontFor(const FontDesign& design);

// The family that draws a face of the form on this machine: the named face
// when installed, else the carried face standing in for it.
QString familyFor(const FontDesign& design);

// The font a label draws with: its design font, narrowed for a fixed-size
// label where the face that stands in is wider than the form's own, so that
// the label's texts (and its widest one) take no more lines than it has room
// for. Auto-size labels take their design font as it is.
QFont labelFont(const ControlDesign& label);

// A text broken into the lines a label of `width` pixels shows it in: at
// word boundaries, or anywhere in a word longer than the line.
QStringList wrapLines(const QString& text, const QFont& font, qreal width);

}  // namespace rupina::window
