// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace rupina::core {

// Where random choices come from: a function giving a number uniform in
// [0, 1). The game reseeds from the system clock for every draw; tests hand in
// a source of their own so that a choice can be forced.
using UniformSource = std::function<double()>;

// Seeds a fresh generator from the system clock and draws once.
double clockSeededUniform();

// The integer part of (uniform draw × n): 0 … n−1. A source that misbehaves
// (1.0, negative, NaN) is clamped into range rather than trusted; n below 1
// gives 0.
int RandomIndex(int n, const UniformSource& source);
int RandomIndex(int n);

}  // namespace rupina::core
