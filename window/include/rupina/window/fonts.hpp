#pragma once

#include <QFont>

#include "rupina/window/design.hpp"

namespace rupina::window {

// The font for a face as the form names it, sized in pixels at 96 dpi (one
// point is 4/3 px). The form's faces are Japanese Windows fonts; where one is
// not installed an installed face of the same character stands in: a bold
// gothic for the gothics, a pop face for the pop face.
QFont fontFor(const FontDesign& design);

}  // namespace rupina::window
