// SPDX-License-Identifier: MIT
#pragma once

// Reading what was drawn, as a player's eye would: the window's cyan, pixels
// of a colour counted in an area, and how far what an area shows is from a
// picture drawn stretched to it.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cmath>
#include <memory>

#include "rupina/core/picture.hpp"
#include "rupina/window/pictures.hpp"

namespace rupina::testing {

// The window's background before the win, &H00FFFF00.
inline bool isCyan(QColor c) {
    return c.red() < 30 && c.green() > 225 && c.blue() > 225;
}

// The texts' yellow, &H0000FFFF, as antialiased type shows it.
inline bool isYellow(QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() < 90;
}

// How many pixels of `area` (as far as it lies on the image) pass `test`.
template <class Test>
int countPixels(const QImage& image, const QRect& area, Test&& test) {
    const QRect r = area.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Mean difference of two colours per channel, 0 to 255.
inline double channelDifference(QColor a, QColor b) {
    return (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
            std::abs(a.blue() - b.blue())) /
           3.0;
}

// The decoded picture a reference holds, or a null image for none.
inline QImage imageOf(const core::PictureRef& ref) {
    const auto picture = std::static_pointer_cast<const window::QtPicture>(ref);
    return picture ? picture->image() : QImage();
}

// Every pixel of the area counts.
struct EveryPixel {
    bool operator()(QPoint, QRect) const { return true; }
};

// The inside of an image's area, clear of its single-line border and of a
// neighbour's shared edge.
inline bool insideBorder(QPoint at, QRect area) {
    return area.adjusted(2, 2, -2, -2).contains(at);
}

// Mean difference per channel, 0 to 255, between what `shot` shows in `area`
// and `picture` stretched to the area, over the pixels `keep(at, area)`
// picks; 255 when there is no picture or no pixel to compare.
template <class Keep = EveryPixel>
double pictureDifference(const QImage& shot, const QRect& area, const QImage& picture,
                         Keep keep = {}) {
    if (picture.isNull() || area.isEmpty()) return 255.0;
    const QImage expected =
        picture.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QPoint at(area.left() + x, area.top() + y);
            if (!shot.valid(at) || !keep(at, area)) continue;
            sum += channelDifference(shot.pixelColor(at), expected.pixelColor(x, y));
            ++n;
        }
    return n ? sum / n : 255.0;
}

}  // namespace rupina::testing
