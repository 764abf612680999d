// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <array>

#include "rupina/core/picture.hpp"
#include "rupina/window/design.hpp"

namespace rupina::window {

// A picture as the puzzle sees it: identity is what counts, pixels are only
// for drawing, and the window draws scaled copies it makes once per size.
class QtPicture final : public core::Picture {
public:
    // A picture kept decoded: the tiles, drawn from the first frame on.
    explicit QtPicture(QImage image) : image_(std::move(image)), key_(image_.cacheKey()) {}
    // A picture the form keeps hidden until the win: decoded from the
    // embedded resource whenever a scaled copy is made, and not kept, so
    // that the large water drop (830 × 913, drawn at 65 × 79) costs only its
    // drawn size.
    explicit QtPicture(const char* resource)
        : resource_(resource), key_(-static_cast<qint64>(reinterpret_cast<quintptr>(resource))) {}

    // The pixels; null when the picture could not be decoded.
    QImage image() const;
    // The same for pictures that share their pixels, different otherwise:
    // what the window files its scaled copies under.
    qint64 pixelsKey() const { return key_; }

private:
    QImage image_;
    const char* resource_ = nullptr;
    qint64 key_;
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
