// SPDX-License-Identifier: MIT
// rupina_peers_win_clicks WINDOW        prints the clicks that solve the board
// rupina_peers_win_clicks --won WINDOW  exits 0 when the window celebrates
//
// Lets bench/peers bring about a win from outside, as a player would: it
// reads which of the three starting layouts the window shows from where its
// empty cell is (an empty cell shows the form's own background), solves that
// board with the tests' solver, and prints one "X Y" per click, in pixels of
// the window, for xdotool to click in order.

#include <cstdio>
#include <cstring>
#include <string>

#include "rupina/core/layouts.hpp"
#include "rupina/window/design.hpp"
#include "solver.hpp"
#include "x_window.hpp"

namespace {

using rupina::bench::Pixels;
namespace core = rupina::core;
namespace window = rupina::window;

constexpr std::uint32_t rgbOf(window::BgrColor c) {
    return static_cast<std::uint32_t>(window::redOf(c)) << 16 |
           static_cast<std::uint32_t>(window::greenOf(c)) << 8 |
           static_cast<std::uint32_t>(window::blueOf(c));
}

int px(int twips) {
    return window::pixelsOf(twips);
}

// The share of a cell's inside (its border left out) that shows `rgb`.
double shareOf(const Pixels& pixels, int cell, std::uint32_t rgb) {
    const window::TwipRect r = window::komaRect(cell);
    int same = 0;
    int all = 0;
    for (int y = px(r.top) + 3; y < px(r.bottom()) - 3 && y < pixels.height; ++y) {
        for (int x = px(r.left) + 3; x < px(r.right()) - 3 && x < pixels.width; ++x) {
            ++all;
            if (pixels.at(x, y) == rgb) ++same;
        }
    }
    return all ? double(same) / all : 0.0;
}

double shareOfWindow(const Pixels& pixels, std::uint32_t rgb) {
    int same = 0;
    for (const std::uint32_t p : pixels.rgb) same += p == rgb;
    return pixels.rgb.empty() ? 0.0 : double(same) / double(pixels.rgb.size());
}

std::optional<Pixels> grabWindow(const rupina::bench::XConnection& x, xcb_window_t w) {
    const auto where = rupina::bench::geometryOf(x, w);
    if (!where) return std::nullopt;
    return rupina::bench::grab(x, w, 0, 0, where->width, where->height);
}

int printClicks(const Pixels& pixels) {
    const std::uint32_t background = rgbOf(window::kFormDesign.backColor);
    int best = -1;
    double bestShare = 0;
    for (int k = 0; k < core::kLayoutCount; ++k) {
        const auto& layout = core::kStartLayouts[static_cast<std::size_t>(k)];
        for (int cell = 0; cell < core::kCells; ++cell) {
            if (layout[static_cast<std::size_t>(cell)] != core::kEmpty) continue;
            const double share = shareOf(pixels, cell, background);
            if (share > bestShare) best = k, bestShare = share;
        }
    }
    if (best < 0 || bestShare < 0.9) {
        std::fprintf(stderr, "win_clicks: no empty cell of a starting layout is on show\n");
        return 1;
    }
    rupina::testing::Tiles tiles{};
    const auto& layout = core::kStartLayouts[static_cast<std::size_t>(best)];
    for (std::size_t cell = 0; cell < tiles.size(); ++cell) tiles[cell] = layout[cell];
    const auto clicks = rupina::testing::solve(tiles);
    if (!clicks) {
        std::fprintf(stderr, "win_clicks: layout %d found no solution\n", best);
        return 1;
    }
    for (const int cell : *clicks) {
        const window::TwipRect r = window::komaRect(cell);
        std::printf("%d %d\n", px(r.left + r.width / 2), px(r.top + r.height / 2));
    }
    return 0;
}

// After the win the form's background is black and none of it is left.
int checkWon(const Pixels& pixels) {
    const double black = shareOfWindow(pixels, 0x000000);
    const double before = shareOfWindow(pixels, rgbOf(window::kFormDesign.backColor));
    if (black > 0.2 && before < 0.01) return 0;
    std::fprintf(stderr, "win_clicks: no celebration (%.0f%% black, %.0f%% background)\n",
                 100 * black, 100 * before);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool won = argc == 3 && std::strcmp(argv[1], "--won") == 0;
    if (argc != 2 && !won) {
        std::fprintf(stderr, "usage: rupina_peers_win_clicks [--won] WINDOW\n");
        return 2;
    }
    try {
        const rupina::bench::XConnection x;
        const auto pixels = grabWindow(x, rupina::bench::parseWindowId(argv[argc - 1]));
        if (!pixels) {
            std::fprintf(stderr, "win_clicks: cannot read window %s\n", argv[argc - 1]);
            return 2;
        }
        return won ? checkWon(*pixels) : printClicks(*pixels);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "win_clicks: %s\n", e.what());
        return 2;
    }
}
