// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QWidget>
#include <optional>

#include "rupina/window/form.hpp"

namespace rupina::window {

// How what the window shows may be moved to show a slide: `dx` pixels
// along, inside `band`; only the column that comes into view at the band's
// edge is then painted.
struct ScrollStep {
    int dx = 0;
    QRect band;
};

// The one place that says whether a slide (the scrolling message's step)
// may be shown by moving what is on screen: only when that gives the very
// pixels a repaint would. Every control moved by the same step, in twips and
// in whole device pixels alike, each still visible and its drawn size
// unchanged, and the band of rows they run along holds nothing else but the
// background: no other image or label, no widget. Nothing otherwise: the
// controls are painted again where they were and are.
std::optional<ScrollStep> scrollableStep(const Slide& slide, const Form& form,
                                         const QWidget& window);

}  // namespace rupina::window
