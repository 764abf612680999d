// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <array>

#include "rupina/core/picture.hpp"
#include "rupina/window/design.hpp"

namespace rupina::window {

// A decoded picture as the puzzle sees it: identity is what counts, pixels
// are only for drawing.
class QtPicture final : public core::Picture {
public:
    explicit QtPicture(QImage image) : image_(std::move(image)) {}
    // A picture the form keeps hidden until the win: decoded from the
    // embedded resource the first time it is drawn, not before the first
    // frame.
    explicit QtPicture(const char* resource) : resource_(resource) {}

    // Null when the picture could not be decoded.
    const QImage& image() const;

private:
    mutable const char* resource_ = nullptr;  // still to be decoded
    mutable QImage image_;
};

// Every picture of the form, decoded once per run from the embedded
// resources. A restart builds a new form over the same decoded pictures.
class PictureLibrary {
public:
    PictureLibrary();

    // The shared picture for an id; none for PictureId::none or a picture
    // that could not be decoded.
    core::PictureRef get(PictureId id) const;

    // A separate picture with the same pixels: equal in looks, never equal as
    // a tile. The form's design copies in the cells are such pictures.
    core::PictureRef separateCopy(PictureId id) const;

private:
    std::array<core::PictureRef, static_cast<std::size_t>(PictureId::dropSmall) + 1> pictures_{};
};

// The embedded resource that holds a picture.
const char* resourcePath(PictureId id);

}  // namespace rupina::window
