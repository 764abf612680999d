// SPDX-License-Identifier: MIT
#include "rupina/window/slide_scroll.hpp"

#include <algorithm>
#include <cmath>

namespace rupina::window {

std::optional<ScrollStep> scrollableStep(const Slide& slide, const Form& form,
                                         const QWidget& window) {
    if (slide.moved.empty()) return std::nullopt;
    // Every control along by the same twips, none standing still.
    const int twips = slide.moved.front().control->left() - slide.moved.front().before.left;
    if (twips == 0) return std::nullopt;
    for (const Slide::Moved& m : slide.moved)
        if (!m.control->visible() || m.control->left() - m.before.left != twips)
            return std::nullopt;
    // A screen of fractional device pixels would blend what moved with its
    // neighbours differently from a fresh paint.
    const qreal ratio = window.devicePixelRatioF();
    if (!window.isVisible() || ratio != std::floor(ratio)) return std::nullopt;
    // The same whole number of pixels for each, and each drawn as large as before.
    std::optional<int> step;
    QRect rows;
    for (const Slide::Moved& m : slide.moved) {
        const QRect was = drawnRect(m.before);
        const QRect is = drawnRect(m.control->rect());
        if (was.size() != is.size() || (step && *step != is.left() - was.left()))
            return std::nullopt;
        step = is.left() - was.left();
        rows |= repaintRect(m.before);
    }
    const QRect band(0, rows.top(), window.width(), rows.height());
    for (const Control& c : form.controls()) {
        const bool windowless = c.kind() == ControlKind::image || c.kind() == ControlKind::label;
        if (!windowless || !c.visible() || !repaintRect(c.rect()).intersects(band)) continue;
        const bool moved = std::any_of(slide.moved.begin(), slide.moved.end(),
                                       [&c](const Slide::Moved& m) { return m.control == &c; });
        if (!moved) return std::nullopt;
    }
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry().intersects(band)) return std::nullopt;
    return ScrollStep{*step, band};
}

}  // namespace rupina::window
