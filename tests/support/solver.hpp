// SPDX-License-Identifier: MIT
#pragma once

// A small solver for the tests: finds a sequence of clicks that takes a board
// to the solved arrangement, so no test carries a hand-written winning list.
// Weighted A* over Manhattan distance: not the shortest solution, but found
// in milliseconds for any solvable board.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace rupina::testing {

// Tile number per cell, -1 for the empty cell.
using Tiles = std::array<int, 16>;

inline Tiles solvedTiles() {
    Tiles t{};
    for (int i = 0; i < 15; ++i) t[static_cast<std::size_t>(i)] = i;
    t[15] = -1;
    return t;
}

// The board after a click, by the rule alone: the tiles between the clicked
// cell and the empty one in its row or column move one place toward it.
// Written apart from the game's own slide code on purpose, so the tests that
// follow the game with it are not checking the code against itself.
inline Tiles slideTiles(Tiles tiles, int cell) {
    const auto empty = static_cast<int>(std::find(tiles.begin(), tiles.end(), -1) - tiles.begin());
    if (empty == 16 || empty == cell) return tiles;
    int step = 0;
    if (empty / 4 == cell / 4) step = cell > empty ? 1 : -1;
    if (empty % 4 == cell % 4) step = cell > empty ? 4 : -4;
    if (step == 0) return tiles;
    for (int at = empty; at != cell; at += step)
        tiles[static_cast<std::size_t>(at)] = tiles[static_cast<std::size_t>(at + step)];
    tiles[static_cast<std::size_t>(cell)] = -1;
    return tiles;
}

namespace detail {
using Code = std::uint64_t;

inline Code encode(const Tiles& t) {
    Code code = 0;
    for (int cell = 0; cell < 16; ++cell) {
        const int v =
            t[static_cast<std::size_t>(cell)] < 0 ? 15 : t[static_cast<std::size_t>(cell)];
        code |= static_cast<Code>(v) << (4 * cell);
    }
    return code;
}

inline int valueAt(Code code, int cell) {
    return static_cast<int>((code >> (4 * cell)) & 0xF);
}

inline int gapOf(Code code) {
    for (int cell = 0; cell < 16; ++cell)
        if (valueAt(code, cell) == 15) return cell;
    return -1;
}

inline int manhattan(Code code) {
    int sum = 0;
    for (int cell = 0; cell < 16; ++cell) {
        const int v = valueAt(code, cell);
        if (v == 15) continue;
        sum += std::abs(v / 4 - cell / 4) + std::abs(v % 4 - cell % 4);
    }
    return sum;
}

// The board after clicking `cell`, a neighbour of the gap.
inline Code slide(Code code, int gap, int cell) {
    const Code v = (code >> (4 * cell)) & 0xF;
    code &= ~(Code{0xF} << (4 * cell));
    code &= ~(Code{0xF} << (4 * gap));
    code |= Code{15} << (4 * cell);
    code |= v << (4 * gap);
    return code;
}
}  // namespace detail

// Each click in the result is a cell next to the empty one at that moment.
inline std::optional<std::vector<int>> solve(const Tiles& start,
                                             std::size_t maxStates = 5'000'000) {
    using namespace detail;
    const Code goal = encode(solvedTiles());
    const Code first = encode(start);
    struct Seen {
        Code parent;
        int click;
        int cost;
    };
    std::unordered_map<Code, Seen> seen;
    using Entry = std::pair<int, Code>;  // priority, board
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    seen[first] = {first, -1, 0};
    open.push({3 * manhattan(first), first});
    while (!open.empty() && seen.size() < maxStates) {
        const Code code = open.top().second;
        open.pop();
        if (code == goal) {
            std::vector<int> clicks;
            for (Code at = code; at != first; at = seen[at].parent)
                clicks.push_back(seen[at].click);
            return std::vector<int>(clicks.rbegin(), clicks.rend());
        }
        const int gap = gapOf(code);
        const int cost = seen[code].cost + 1;
        const int row = gap / 4, column = gap % 4;
        const int neighbours[4] = {row > 0 ? gap - 4 : -1, row < 3 ? gap + 4 : -1,
                                   column > 0 ? gap - 1 : -1, column < 3 ? gap + 1 : -1};
        for (const int cell : neighbours) {
            if (cell < 0) continue;
            const Code next = slide(code, gap, cell);
            const auto found = seen.find(next);
            if (found != seen.end() && found->second.cost <= cost) continue;
            seen[next] = {code, cell, cost};
            open.push({cost + 3 * manhattan(next), next});
        }
    }
    return std::nullopt;
}

}  // namespace rupina::testing
