// SPDX-License-Identifier: MIT
#include "rupina/window/pictures.hpp"

#include <QFile>
#include <QImageReader>
#include <string>
#include <utility>

#include "rupina/platform/failure_line.hpp"

namespace rupina::window {

namespace {
const char* const kTilePaths[15] = {
    ":/pictures/tile00.jpg", ":/pictures/tile01.jpg", ":/pictures/tile02.jpg",
    ":/pictures/tile03.jpg", ":/pictures/tile04.jpg", ":/pictures/tile05.jpg",
    ":/pictures/tile06.jpg", ":/pictures/tile07.jpg", ":/pictures/tile08.jpg",
    ":/pictures/tile09.jpg", ":/pictures/tile10.jpg", ":/pictures/tile11.jpg",
    ":/pictures/tile12.jpg", ":/pictures/tile13.jpg", ":/pictures/tile14.jpg",
};

// One embedded picture, decoded; null, with one line on stderr, when it
// cannot be read.
QImage decode(const char* path) {
    const QString name = QString::fromLatin1(path);
#ifdef Q_OS_WASM
    // On a page the hidden pictures come after the first frame. Until they
    // are in (or if they never come, which the fetch says in a line of its
    // own) there is nothing to draw, and nothing more to say.
    if (!QFile::exists(name)) return {};
#endif
    QImageReader reader(name);
    const QImage image = reader.read();
    if (image.isNull()) {
        platform::writeFailureLine(std::string("picture ") + path +
                                   " could not be read: " + reader.errorString().toStdString());
        return {};
    }
    // Premultiplied ARGB is what the raster painter draws fastest, and the
    // GIFs' transparent colour survives it.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What a fresh form shows: the fifteen answer tiles, on the board and in the
// preview. Everything else (the final piece, the finished picture, the
// fireworks and the water drops) waits for the win.
bool shownAtStart(PictureId id) {
    const int n = static_cast<int>(id);
    const int tile0 = static_cast<int>(PictureId::tile0);
    return n >= tile0 && n < tile0 + 15;
}

}  // namespace

QImage QtPicture::image() const {
    return image_.isNull() ? decode(resource_) : image_;
}

const char* resourcePath(PictureId id) {
    const int n = static_cast<int>(id);
    const int tile0 = static_cast<int>(PictureId::tile0);
    if (n >= tile0 && n < tile0 + 15) return kTilePaths[n - tile0];
    switch (id) {
        case PictureId::finalPiece:
            return ":/pictures/final.jpg";
        case PictureId::finished:
            return ":/pictures/finished.jpg";
        case PictureId::fireworkA:
            return ":/pictures/hanabi0.gif";
        case PictureId::fireworkB:
            return ":/pictures/hanabi1.gif";
        case PictureId::fireworkC:
            return ":/pictures/hanabi2.gif";
        case PictureId::dropLarge:
            return ":/pictures/kao.gif";
        case PictureId::dropSmall:
            return ":/pictures/kao2.gif";
        default:
            return nullptr;
    }
}

PictureLibrary::PictureLibrary(Paths pathOf) {
    for (std::size_t i = 1; i < pictures_.size(); ++i) {
        const auto id = static_cast<PictureId>(i);
        const char* path = pathOf(id);
        if (!path) continue;
        if (!shownAtStart(id)) {
            pictures_[i] = std::make_shared<const QtPicture>(path);
            continue;
        }
        QImage image = decode(path);
        if (image.isNull()) continue;
        pictures_[i] = std::make_shared<const QtPicture>(path, std::move(image));
    }
}

core::PictureRef PictureLibrary::get(PictureId id) const {
    const auto i = static_cast<std::size_t>(id);
    return i < pictures_.size() ? pictures_[i] : core::PictureRef{};
}

core::PictureRef PictureLibrary::separateCopy(PictureId id) const {
    const auto original = std::static_pointer_cast<const QtPicture>(get(id));
    if (!original) return {};
    // The same resource, so the same scaled copies; a picture of its own.
    return std::make_shared<const QtPicture>(original->resource());
}

void PictureLibrary::dropDecodedPixels() const {
    for (const core::PictureRef& picture : pictures_)
        if (picture) std::static_pointer_cast<const QtPicture>(picture)->dropPixels();
}

}  // namespace rupina::window
