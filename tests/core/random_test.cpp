// SPDX-License-Identifier: MIT
#include "rupina/core/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace rupina::core {
namespace {

TEST(RandomIndex, TakesTheIntegerPartOfTheScaledDraw) {
    struct Case {
        double draw;
        int n;
        int expected;
    };
    // The expected index is draw times n with the fraction dropped: 0.3333 * 3 = 0.9999 gives 0,
    // while 0.34 * 3 = 1.02 gives 1. A draw of 1.0 would give 3, one past the end, so it is held
    // at 2. NaN and an n of zero or less give 0.
    const Case cases[] = {
        {0.0, 3, 0},
        {0.3333, 3, 0},
        {0.34, 3, 1},
        {0.6666, 3, 1},
        {0.67, 3, 2},
        {0.9999, 3, 2},
        {0.999, 7, 6},
        {0.5, 7, 3},
        {0.0, 1, 0},
        // A source that misbehaves is clamped, never trusted.
        {1.0, 3, 2},
        {-0.5, 3, 0},
        {std::numeric_limits<double>::quiet_NaN(), 7, 0},
        {0.5, 0, 0},
        {0.5, -4, 0},
    };
    for (const Case& c : cases) {
        // The lambda stands in for the random source, which makes each result exact.
        EXPECT_EQ(RandomIndex(c.n, [&] { return c.draw; }), c.expected)
            << "draw " << c.draw << " n " << c.n;
    }
}

TEST(RandomIndex, TheClockSeededSourceReachesEveryIndexAndStaysInRange) {
    std::array<int, 7> counts{};
    for (int i = 0; i < 7000; ++i) {
        const double draw = clockSeededUniform();
        ASSERT_GE(draw, 0.0);
        ASSERT_LT(draw, 1.0);
        const int k = RandomIndex(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
        ++counts[static_cast<std::size_t>(k)];
    }
    // About one in seven each; a generous band, since the clock is the seed.
    for (int count : counts) {
        // 7000 draws over seven indexes average 1000 each, so the band allows half as many or half
        // as many again.
        EXPECT_GT(count, 500);
        EXPECT_LT(count, 1500);
    }
}

}  // namespace
}  // namespace rupina::core
