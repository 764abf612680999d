// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <array>

#include "rupina/core/picture.hpp"
#include "rupina/window/design.hpp"

namespace rupina::window {

// The embedded resource that holds a picture.
const char* resourcePath(PictureId id);

// A picture as the puzzle sees it: identity is what counts, pixels are only
// for drawing, and the window draws scaled copies it makes once per size.
// Every picture comes from an embedded resource, decoded whenever a scaled
// copy is made unless its pixels are held.
class QtPicture final : public core::Picture {
public:
    // A picture that holds its pixels until told to let them go: the tiles,
    // drawn in the first frame.
    QtPicture(const char* resource, QImage image)
        : image_(std::move(image)), resource_(resource), key_(keyOf(resource)) {}
    // A picture the form keeps hidden until the win: decoded only when a
    // scaled copy is made, so that the large water drop (830 × 913, drawn at
    // 65 × 79) costs only its drawn size.
    explicit QtPicture(const char* resource) : resource_(resource), key_(keyOf(resource)) {}

    // The pixels; null when the picture could not be decoded.
    QImage image() const;
    // The same for pictures of the same resource, different otherwise: what
    // the window files its scaled copies under.
    qint64 pixelsKey() const { return key_; }
    const char* resource() const { return resource_; }

    // Whether the decoded pixels are held, and letting them go: once the
    // window has its scaled copies, a further size (another screen's pixel
    // ratio) decodes the resource again.
    bool holdsPixels() const { return !image_.isNull(); }
    void dropPixels() const { image_ = QImage(); }

private:
    static qint64 keyOf(const char* resource) {
        return static_cast<qint64>(reinterpret_cast<quintptr>(resource));
    }

    mutable QImage image_;
    const char* resource_;
    qint64 key_;
};

// Every picture of the form, decoded once per run from the embedded
// resources. A restart builds a new form over the same decoded pictures.
class PictureLibrary {
public:
    // Where each picture is read from: the game's own resources, or for a
    // test, paths of its own.
    using Paths = const char* (*)(PictureId);
    explicit PictureLibrary(Paths pathOf = resourcePath);

    // The shared picture for an id; none for PictureId::none or a picture
    // that could not be decoded.
    core::PictureRef get(PictureId id) const;

    // A separate picture with the same pixels: equal in looks, never equal as
    // a tile. The form's design copies in the cells are such pictures.
    core::PictureRef separateCopy(PictureId id) const;

    // Lets every picture's decoded pixels go, for a window that has drawn
    // what it shows: what the player sees is its scaled copies.
    void dropDecodedPixels() const;

private:
    std::array<core::PictureRef, static_cast<std::size_t>(PictureId::dropSmall) + 1> pictures_{};
};

// A picture a web page decoded for the game: "BGRA", the width and the
// height (32 bits each, little-endian), then the rows of premultiplied
// blue, green, red and alpha bytes (Qt's premultiplied ARGB words on a
// little-endian machine, as WebAssembly is). Null for anything else: a
// short or long file, another kind, a size no tile has.
QImage fromPagePixels(const QByteArray& file);

}  // namespace rupina::window
