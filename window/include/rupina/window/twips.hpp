#pragma once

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

// A colour as the form's data writes it: &H00BBGGRR, blue in the high byte.
using BgrColor = std::uint32_t;

constexpr int redOf(BgrColor c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(BgrColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(BgrColor c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace rupina::window
