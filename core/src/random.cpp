// SPDX-License-Identifier: MIT
#include "rupina/core/random.hpp"

#include <chrono>
#include <cmath>
#include <random>

namespace rupina::core {

double clockSeededUniform() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::mt19937_64 generator(static_cast<std::uint64_t>(ticks));
    // 53 random bits scaled by 2^-53: strictly below 1, which
    // uniform_real_distribution does not promise on every library.
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

int RandomIndex(int n, const UniformSource& source) {
    if (n < 1) return 0;
    const double draw = source ? source() : clockSeededUniform();
    if (!(draw > 0.0)) return 0;  // also catches NaN
    const double scaled = std::floor(draw * n);
    return scaled >= n ? n - 1 : static_cast<int>(scaled);
}

int RandomIndex(int n) {
    return RandomIndex(n, clockSeededUniform);
}

}  // namespace rupina::core
