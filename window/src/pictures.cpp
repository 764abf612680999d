// SPDX-License-Identifier: MIT
#include "rupina/window/pictures.hpp"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cstring>
#include <string>
#include <utility>

#include "rupina/platform/failure_line.hpp"

namespace rupina::window {

namespace {
#ifdef Q_OS_WASM
// On a page the tiles are the page's: it fetched them for its poster and put
// the same bytes among the program's files before the game started.
#define RUPINA_TILE(n) "/pictures/tile" n ".jpg"
#else
#define RUPINA_TILE(n) ":/pictures/tile" n ".jpg"
#endif
const char* const kTilePaths[15] = {
    RUPINA_TILE("00"), RUPINA_TILE("01"), RUPINA_TILE("02"), RUPINA_TILE("03"), RUPINA_TILE("04"),
    RUPINA_TILE("05"), RUPINA_TILE("06"), RUPINA_TILE("07"), RUPINA_TILE("08"), RUPINA_TILE("09"),
    RUPINA_TILE("10"), RUPINA_TILE("11"), RUPINA_TILE("12"), RUPINA_TILE("13"), RUPINA_TILE("14"),
};
#undef RUPINA_TILE

#ifdef Q_OS_WASM
// The pixels the page decoded for a tile (beside tileNN.jpg, tileNN.bgra),
// or null where it gave none.
QImage pagePixels(const char* path) {
    QString raw = QString::fromLatin1(path);
    if (!raw.endsWith(QLatin1String(".jpg"))) return {};
    raw.replace(raw.size() - 4, 4, QLatin1String(".bgra"));
    QFile file(raw);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
    return fromPagePixels(file.readAll());
}
#endif

// One embedded picture, decoded; null, with one line on stderr, when it
// cannot be read.
QImage decode(const char* path) {
    const QString name = QString::fromLatin1(path);
#ifdef Q_OS_WASM
    if (QImage pixels = pagePixels(path); !pixels.isNull()) return pixels;
    // On a page the hidden pictures come after the first frame. Until they
    // are in (or if they never come, which the fetch says in a line of its
    // own) there is nothing to draw, and nothing more to say. A tile the
    // page could not hand over is said below.
    if (name.startsWith(QLatin1String(":/")) && !QFile::exists(name)) return {};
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

QImage fromPagePixels(const QByteArray& file) {
    constexpr qsizetype kHead = 12;
    // A tile is 200 x 133; anything near the size of a screen is not a tile.
    constexpr quint32 kLargest = 4096;
    if (file.size() < kHead || std::memcmp(file.constData(), "BGRA", 4) != 0) return {};
    const auto* head = reinterpret_cast<const uchar*>(file.constData());
    const quint32 width = qFromLittleEndian<quint32>(head + 4);
    const quint32 height = qFromLittleEndian<quint32>(head + 8);
    if (width == 0 || height == 0 || width > kLargest || height > kLargest ||
        qint64(file.size()) != kHead + qint64(width) * qint64(height) * 4)
        return {};
    // Already in the form the decoder gives, so the picture is the file's
    // own rows, with no conversion (whose code would be downloaded for this
    // alone) and no copy: the picture holds a share of the bytes, which
    // outlive whoever read them.
    auto* held = new QByteArray(file);
    return QImage(
        reinterpret_cast<const uchar*>(held->constData()) + kHead, int(width), int(height),
        int(width) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, held);
}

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
