// SPDX-License-Identifier: MIT
#pragma once

// What every test game is given: the game's pictures, decoded once for the
// whole run as the game decodes them once per run, and the uniform draw that
// steers chance to a chosen outcome.

#include "rupina/window/pictures.hpp"

namespace rupina::testing {

inline const window::PictureLibrary& gamePictures() {
    static const window::PictureLibrary library;
    return library;
}

// The uniform draw that makes RandomIndex(n) give k.
inline double drawFor(int k, int n) {
    return (k + 0.5) / n;
}

}  // namespace rupina::testing
