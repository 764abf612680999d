// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace rupina::core {

// One decoded picture, immutable once loaded. The puzzle never looks inside a
// picture: it only asks whether two slots hold the very same one. The window
// puts its decoded images behind this; tests use empty stand-ins.
class Picture {
public:
    virtual ~Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

protected:
    Picture() = default;
};

// A shared reference to one picture, or none. Equality is identity: two
// references are equal when they point at the same loaded picture or are both
// none. Two pictures decoded separately from the same bytes are different
// tiles as far as the puzzle is concerned, which is exactly what lets the
// design-time copies in the cells never count as answers.
using PictureRef = std::shared_ptr<const Picture>;

}  // namespace rupina::core
