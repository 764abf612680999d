// SPDX-License-Identifier: MIT
#include "rupina/effects/marquee.hpp"

namespace rupina::effects {

namespace {

// The message (Mes), the drop that trails it (kao) and the one that leads it
// (Kao2), one step along.
void step(window::Form& form, window::Control& mes, window::Control& kao, window::Control& kao2) {
    // Where the message and the drop that follows it are wholly off the left
    // edge, which is 0 on the form's scale. Widths are read afresh each tick.
    const int offLeft = -mes.width() - kao.width();
    if (mes.left() > offLeft) {
        mes.setLeft(mes.left() - kMarqueeStep);
        kao.setLeft(mes.left() + mes.width());
        kao2.setLeft(mes.left() - kao2.width());
    }
    // Checked again after the move, so a step that lands exactly on the edge
    // wraps at once. The scale width follows the window, so a resized window
    // sets where the message comes back in.
    if (mes.left() <= offLeft) {
        mes.setLeft(form.scaleWidth() - kao2.width());
        kao.setLeft(mes.left() + mes.width());
        // Kao2 stays behind for a tick; the next move puts it back in front.
    }
}

}  // namespace

void mesTick(window::Form& form) {
    window::Control& mes = form.parts().message;
    window::Control& kao = form.parts().trailingDrop;
    window::Control& kao2 = form.parts().leadingDrop;
    // On every tick but the wrap the three move as one strip, and the window
    // can move what it already shows.
    window::Control* const strip[] = {&mes, &kao, &kao2};
    form.slideTogether(strip, [&] { step(form, mes, kao, kao2); });
}

}  // namespace rupina::effects
