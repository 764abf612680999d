// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QSize>
#include <map>
#include <set>
#include <tuple>

#include "rupina/window/pictures.hpp"

namespace rupina::window {

// The form's pictures scaled to the size they are drawn at, made once each,
// so that a paint never scales.
class ScaledPictures {
public:
    // `picture` at `device` device pixels, for a screen of `ratio` device
    // pixels to one (the size deviceRect gives the cell it is drawn in). A
    // picture that cannot be decoded comes back empty, and draws nothing.
    const QPixmap& at(const QtPicture& picture, QSize device, qreal ratio);

    // Forgets every empty copy, for pictures that have since become readable
    // (a page's hidden pictures, arrived after the first frame): the next
    // paint tries them again. The pixels keys of the pictures forgotten.
    std::set<qint64> forgetEmptyCopies();

private:
    std::map<std::tuple<qint64, int, int>, QPixmap> cache_;
};

}  // namespace rupina::window
