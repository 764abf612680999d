// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <cmath>
#include <cstdint>

namespace rupina::window {

// Every position and size on the form is in twips, 1/1440 inch: at the usual
// 96 dots per inch one pixel is 15 twips.
inline constexpr int kTwipsPerPixel = 15;

struct TwipPoint {
    int x = 0;
    int y = 0;
};

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(TwipPoint p) const {
        return p.x >= left && p.x < right() && p.y >= top && p.y < bottom();
    }
    friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

// Every change between twips and pixels goes through these, in the game and
// in its tests alike, so that both round the same way.

// The whole pixels nearest to a length in twips. Fifteen is odd, so a whole
// number of twips never lies halfway between two pixels.
constexpr int pixelsOf(int twips) {
    constexpr int k = kTwipsPerPixel;
    return twips >= 0 ? (2 * twips + k) / (2 * k) : -((-2 * twips + k) / (2 * k));
}

constexpr int twipsOf(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Where a control is drawn: its edges rounded to whole pixels, so that cells
// that share an edge in twips share it on screen.
inline QRect drawnRect(const TwipRect& r) {
    return QRect(QPoint(pixelsOf(r.left), pixelsOf(r.top)),
                 QPoint(pixelsOf(r.right()) - 1, pixelsOf(r.bottom()) - 1));
}

// The device pixels a drawn rectangle covers on a screen of `ratio` device
// pixels to a pixel (1.25 at 120 dpi, 1.5 at 144): each edge on the whole
// device pixel nearest to it, so that what shares an edge on the form shares
// it on the screen, and a frame can be drawn on whole device pixels.
inline QRect deviceRect(const QRect& drawn, double ratio) {
    const auto at = [ratio](int pixels) { return static_cast<int>(std::lround(pixels * ratio)); };
    return QRect(QPoint(at(drawn.left()), at(drawn.top())),
                 QPoint(at(drawn.right() + 1) - 1, at(drawn.bottom() + 1) - 1));
}

// The same rectangle in fractional pixels, where text is laid out.
inline QRectF exactRect(const TwipRect& r) {
    constexpr double k = kTwipsPerPixel;
    return QRectF(r.left / k, r.top / k, r.width / k, r.height / k);
}

// Every pixel a rectangle in twips touches, and one more all round: what a
// change to it must repaint.
inline QRect repaintRect(const TwipRect& r) {
    constexpr double k = kTwipsPerPixel;
    const QPoint topLeft(static_cast<int>(std::floor(r.left / k)) - 1,
                         static_cast<int>(std::floor(r.top / k)) - 1);
    const QPoint bottomRight(static_cast<int>(std::ceil(r.right() / k)) + 1,
                             static_cast<int>(std::ceil(r.bottom() / k)) + 1);
    return QRect(topLeft, bottomRight);
}

// The twip under a point of the window, in whole twips towards the origin.
inline TwipPoint twipsAt(QPointF pixels) {
    const QPointF p = pixels * kTwipsPerPixel;
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}

// A colour as the form's data writes it: &H00BBGGRR, blue in the high byte.
using BgrColor = std::uint32_t;

constexpr int redOf(BgrColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(BgrColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(BgrColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

}  // namespace rupina::window
