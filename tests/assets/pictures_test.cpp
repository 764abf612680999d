// SPDX-License-Identifier: MIT
// The embedded pictures: each decodes through the Qt resource in its stated
// format and size; the tiles fit together into the main picture and stay
// distinguishable at the preview size; the GIFs are single frames with the
// stated transparent colour around them; the icon holds the fifteen images.
//
// This executable links only rupina_assets, Qt and the tests' main(), which
// proves that the static library carries its resources to whoever links it.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gif_info.hpp"
#include "ico_info.hpp"

#ifndef RUPINA_REFERENCE_PICTURE
#error "RUPINA_REFERENCE_PICTURE must name assets/reference/main-picture.png"
#endif

namespace {

constexpr int kTileW = 200;
constexpr int kTileH = 133;
constexpr int kPreviewW = 47;
constexpr int kPreviewH = 31;

// The smallest mean absolute difference (0-255, over R, G and B) between two
// of the fifteen tiles at the preview size measured 25.4 when the pictures
// were made; a picture that falls below this has lost what tells its tiles
// apart.
constexpr double kMinPreviewDifference = 15.0;

QString tilePath(int k) {
    return k == 15 ? QStringLiteral(":/pictures/final.jpg")
                   : QStringLiteral(":/pictures/tile%1.jpg").arg(k, 2, 10, QLatin1Char('0'));
}

QByteArray readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

struct Expected {
    const char* path;
    const char* format;
    int width;
    int height;
};

const std::vector<Expected>& expectedPictures() {
    static const std::vector<Expected> all = [] {
        std::vector<Expected> v;
        static std::vector<std::string> names;
        names.reserve(15);
        for (int k = 0; k < 15; ++k) {
            names.push_back(tilePath(k).toStdString());
        }
        for (const auto& n : names) {
            v.push_back({n.c_str(), "jpeg", kTileW, kTileH});
        }
        v.push_back({":/pictures/final.jpg", "jpeg", kTileW, kTileH});
        v.push_back({":/pictures/finished.jpg", "jpeg", 353, 500});
        v.push_back({":/pictures/hanabi0.gif", "gif", 132, 132});
        v.push_back({":/pictures/hanabi1.gif", "gif", 132, 132});
        v.push_back({":/pictures/hanabi2.gif", "gif", 259, 266});
        v.push_back({":/pictures/kao.gif", "gif", 830, 913});
        v.push_back({":/pictures/kao2.gif", "gif", 105, 110});
        return v;
    }();
    return all;
}

QImage load(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

double meanAbsDiff(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto* px = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const auto* py = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) {
            sum += std::abs(qRed(px[c]) - qRed(py[c])) + std::abs(qGreen(px[c]) - qGreen(py[c])) +
                   std::abs(qBlue(px[c]) - qBlue(py[c]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

}  // namespace

TEST(AssetPictures, EveryPictureDecodesInItsFormatAtItsSize) {
    for (const auto& e : expectedPictures()) {
        SCOPED_TRACE(e.path);
        QImageReader reader(QString::fromUtf8(e.path));
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        EXPECT_EQ(reader.format().toStdString(), e.format);
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(img.width(), e.width);
        EXPECT_EQ(img.height(), e.height);
    }
}

TEST(AssetPictures, ContentIsWhatItsNameSays) {
    // Magic bytes, independent of any decoder.
    for (const auto& e : expectedPictures()) {
        SCOPED_TRACE(e.path);
        const QByteArray bytes = readResource(QString::fromUtf8(e.path));
        ASSERT_GE(bytes.size(), 6);
        if (std::string(e.format) == "jpeg") {
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
            EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
        } else {
            EXPECT_TRUE(bytes.startsWith("GIF89a") || bytes.startsWith("GIF87a"));
        }
    }
}

TEST(AssetPictures, TilesReassembleIntoTheMainPicture) {
    const QImage reference(QStringLiteral(RUPINA_REFERENCE_PICTURE));
    ASSERT_FALSE(reference.isNull());
    ASSERT_EQ(reference.size(), QSize(4 * kTileW, 4 * kTileH));
    QImage whole(reference.size(), QImage::Format_RGB32);
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(tilePath(k).toStdString());
        const QImage tile = load(tilePath(k));
        ASSERT_EQ(tile.size(), QSize(kTileW, kTileH));
        const int x0 = (k % 4) * kTileW;
        const int y0 = (k / 4) * kTileH;
        const double own = meanAbsDiff(tile, reference.copy(x0, y0, kTileW, kTileH));
        // The tiles' encoding keeps each within a few levels on average (5.8
        // at most, in the finely textured grass of the bottom rows).
        EXPECT_LT(own, 7.0);
        // Cut where it belongs, not a pixel off: the tile is closer to its own
        // place than to that place moved by one pixel (at least 1.5 times).
        const std::array<std::pair<int, int>, 4> shifts{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
        for (const auto& [dx, dy] : shifts) {
            const QRect moved(x0 + dx, y0 + dy, kTileW, kTileH);
            if (reference.rect().contains(moved)) {
                EXPECT_LT(own, meanAbsDiff(tile, reference.copy(moved)))
                    << "moved by (" << dx << ", " << dy << ")";
            }
        }
        for (int y = 0; y < kTileH; ++y) {
            for (int x = 0; x < kTileW; ++x) {
                whole.setPixel((k % 4) * kTileW + x, (k / 4) * kTileH + y, tile.pixel(x, y));
            }
        }
    }
    EXPECT_LT(meanAbsDiff(whole, reference), 4.5);  // 3.5 as made
    // A tile in the wrong place would be far off: check that the test can tell.
    EXPECT_GT(meanAbsDiff(load(tilePath(1)), reference.copy(0, 0, kTileW, kTileH)), 10.0);
}

TEST(AssetPictures, TilesAreDistinguishableAtThePreviewSize) {
    std::vector<QImage> small;
    for (int k = 0; k < 15; ++k) {
        small.push_back(
            load(tilePath(k))
                .scaled(kPreviewW, kPreviewH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    double best = 1e9;
    std::pair<int, int> pair{-1, -1};
    for (int i = 0; i < 15; ++i) {
        for (int j = i + 1; j < 15; ++j) {
            const double d =
                meanAbsDiff(small[static_cast<size_t>(i)], small[static_cast<size_t>(j)]);
            if (d < best) {
                best = d;
                pair = {i, j};
            }
        }
    }
    std::printf("smallest pairwise difference at 47x31: %.2f (tiles %d and %d)\n", best, pair.first,
                pair.second);
    EXPECT_GT(best, kMinPreviewDifference) << "tiles " << pair.first << " and " << pair.second;
}

struct GifExpect {
    const char* path;
    std::array<uint8_t, 3> key;
};

TEST(AssetPictures, GifsAreSingleFramesWithOneTransparentColourAroundThem) {
    const std::vector<GifExpect> gifs = {{":/pictures/hanabi0.gif", {0, 0, 0}},
                                         {":/pictures/hanabi1.gif", {0, 0, 0}},
                                         {":/pictures/hanabi2.gif", {0, 0, 0}},
                                         {":/pictures/kao.gif", {255, 255, 255}},
                                         {":/pictures/kao2.gif", {255, 255, 255}}};
    for (const auto& g : gifs) {
        SCOPED_TRACE(g.path);
        const QByteArray bytes = readResource(QString::fromUtf8(g.path));
        const rupina::test::GifInfo info = rupina::test::parseGif(
            reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
        ASSERT_TRUE(info.ok) << info.error;
        EXPECT_EQ(info.frames, 1);
        ASSERT_TRUE(info.hasTransparency);
        EXPECT_EQ(info.transparentColour, g.key);
        // Only the transparent entry carries the key colour, so nothing visible
        // turns see-through in a viewer that keys by colour.
        EXPECT_EQ(info.paletteEntriesWithColour(g.key), 1);

        QImageReader reader(QString::fromUtf8(g.path));
        EXPECT_EQ(reader.imageCount(), 1);
        EXPECT_FALSE(reader.supportsAnimation() && reader.imageCount() > 1);
        const QImage img = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.hasAlphaChannel());
        // The surround: every pixel of the outermost ring is transparent.
        const int w = img.width();
        const int h = img.height();
        int opaqueOnBorder = 0;
        for (int x = 0; x < w; ++x) {
            opaqueOnBorder += qAlpha(img.pixel(x, 0)) != 0;
            opaqueOnBorder += qAlpha(img.pixel(x, h - 1)) != 0;
        }
        for (int y = 0; y < h; ++y) {
            opaqueOnBorder += qAlpha(img.pixel(0, y)) != 0;
            opaqueOnBorder += qAlpha(img.pixel(w - 1, y)) != 0;
        }
        EXPECT_EQ(opaqueOnBorder, 0);
        // And there is a picture: a good share of pixels is visible, and the
        // centre is drawn.
        int opaque = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                opaque += qAlpha(img.pixel(x, y)) != 0;
            }
        }
        EXPECT_GT(opaque, w * h / 8);
        EXPECT_NE(qAlpha(img.pixel(w / 2, h / 2)), 0);
    }
}

TEST(AssetPictures, IconHoldsTheFifteenStatedImages) {
    const QByteArray bytes = readResource(QStringLiteral(":/pictures/rupina.ico"));
    const rupina::test::IcoInfo info = rupina::test::parseIco(
        reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    ASSERT_TRUE(info.ok) << info.error;
    std::multiset<std::pair<int, int>> found;
    for (const auto& e : info.entries) {
        EXPECT_EQ(e.width, e.height);
        EXPECT_EQ(e.dataBits, e.directoryBits) << e.width << " px";
        if (!e.png) {
            EXPECT_TRUE(e.cornersMasked) << e.width << " px at " << e.dataBits << " bits";
        } else {
            EXPECT_EQ(e.width, 256);
        }
        found.insert({e.width, e.dataBits});
    }
    const std::multiset<std::pair<int, int>> wanted = {
        {32, 4},  {16, 4},  {48, 8},  {32, 8},  {24, 8},  {16, 8},  {48, 24}, {32, 24},
        {24, 24}, {16, 24}, {48, 32}, {32, 32}, {24, 32}, {16, 32}, {256, 32}};
    EXPECT_EQ(info.entries.size(), 15U);
    EXPECT_EQ(found, wanted);

    // Qt decodes every one of them.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    EXPECT_EQ(reader.imageCount(), 15);
    std::multiset<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << "image " << i;
        sizes.insert(img.width());
        // The bottle is drawn in the middle; the corners are see-through (Qt
        // ignores the mask of 24-bit images, so those are checked above only).
        if (info.entries[static_cast<size_t>(i)].dataBits != 24) {
            EXPECT_EQ(qAlpha(img.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)), 0)
                << "image " << i;
        }
    }
    EXPECT_EQ(sizes,
              (std::multiset<int>{256, 48, 48, 48, 32, 32, 32, 32, 24, 24, 24, 16, 16, 16, 16}));
}
