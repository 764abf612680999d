// SPDX-License-Identifier: MIT
#pragma once

// What the bench helpers need of the X server: a connection, and the pixels
// of a window as the player sees them.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rupina::bench {

// One X connection for the life of a helper.
class XConnection {
public:
    XConnection() : connection_(xcb_connect(nullptr, &screenNumber_)) {
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            throw std::runtime_error("cannot open the X display named by DISPLAY");
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber_; ++i) xcb_screen_next(&it);
        screen_ = it.data;
    }
    ~XConnection() { xcb_disconnect(connection_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }

private:
    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
};

// Frees what xcb hands out with malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XReply = std::unique_ptr<T, FreeDeleter>;

// A window's pixels as 0xRRGGBB, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
};

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline std::optional<Geometry> geometryOf(const XConnection& x, xcb_window_t window) {
    const XReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), window), nullptr));
    if (!reply) return std::nullopt;
    return Geometry{reply->x, reply->y, reply->width, reply->height};
}

// The pixels of a rectangle of a drawable, on a 24- or 32-bit TrueColor
// screen (Xvfb's -screen WxHx24), where each pixel comes as 32 bits.
inline std::optional<Pixels> grab(const XConnection& x, xcb_drawable_t drawable, int left, int top,
                                  int width, int height) {
    const XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        x.get(),
        xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    if (!reply) return std::nullopt;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < count * 4)
        return std::nullopt;
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    Pixels pixels{width, height, std::vector<std::uint32_t>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        // Little-endian BGRX, as Xvfb lays out a 24-bit depth in 32 bits.
        pixels.rgb[i] = static_cast<std::uint32_t>(data[4 * i]) |
                        static_cast<std::uint32_t>(data[4 * i + 1]) << 8 |
                        static_cast<std::uint32_t>(data[4 * i + 2]) << 16;
    }
    return pixels;
}

inline xcb_window_t parseWindowId(const std::string& text) {
    return static_cast<xcb_window_t>(std::stoul(text, nullptr, 0));
}

}  // namespace rupina::bench
