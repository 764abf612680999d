// SPDX-License-Identifier: MIT
// The window's icon: every size the .ico holds, each the picture with the
// most colours, decoded when asked for and never made larger than it is.

#include "rupina/window/window_icon.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "ico_info.hpp"

namespace rupina::window {
namespace {

const QString kIco = QStringLiteral(":/pictures/rupina.ico");

// The picture of the icon file at `size` pixels that has the most colours,
// as Qt's own reader decodes it.
QImage richestEntry(int size) {
    QFile file(kIco);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const test::IcoInfo info = test::parseIco(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size()));
    int best = -1, bestBits = 0;
    for (int i = 0; i < static_cast<int>(info.entries.size()); ++i) {
        const auto& e = info.entries[static_cast<size_t>(i)];
        if (e.width == size && e.directoryBits > bestBits) {
            best = i;
            bestBits = e.directoryBits;
        }
    }
    QImageReader reader(kIco, "ico");
    if (best < 0 || !reader.jumpToImage(best)) return {};
    return reader.read();
}

TEST(WindowIcon, OffersEachSizeOnceWithItsRichestPicture) {
    const QIcon icon = iconFromIcoFile(kIco);
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{{256, 256}, {48, 48}, {32, 32}, {24, 24}, {16, 16}}));

    struct Case {
        int asked;
        int drawn;      // the side of what comes back
        int decodedAt;  // the picture it comes from
    };
    // Each size the file holds as it is; a size between two is the larger
    // one made smaller; past the largest, the largest as it is.
    const Case cases[] = {{16, 16, 16}, {24, 24, 24}, {48, 48, 48}, {256, 256, 256},
                          {40, 40, 48}, {20, 20, 24}, {8, 8, 16},   {512, 256, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // A pixmap holds its pixels premultiplied; the source is compared so.
        const auto premultiplied = [](const QImage& image) {
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const QImage drawn = premultiplied(icon.pixmap(QSize(c.asked, c.asked)).toImage());
        ASSERT_EQ(drawn.size(), QSize(c.drawn, c.drawn));
        EXPECT_EQ(icon.actualSize(QSize(c.asked, c.asked)), QSize(c.drawn, c.drawn));
        const QImage source = richestEntry(c.decodedAt);
        ASSERT_FALSE(source.isNull());
        if (c.drawn == c.decodedAt) {
            EXPECT_EQ(drawn, premultiplied(source));
        } else {
            EXPECT_EQ(drawn, premultiplied(source.scaled(drawn.size(), Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation)));
        }
    }
}

TEST(WindowIcon, ABrokenOrForeignFileGivesNoWrongPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ico(kIco);
    ASSERT_TRUE(ico.open(QIODevice::ReadOnly));
    const QByteArray whole = ico.readAll();
    QFile png(QStringLiteral(":/icons/rupina-32.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));

    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QSize> sizes;  // what the icon offers
    };
    const Case cases[] = {
        {"nothing", QByteArray(), {}},
        {"directory cut short", whole.left(6 + 16 * 3), {}},
        // The directory is whole, so its sizes are offered; the pictures
        // past the cut cannot be decoded and give nothing.
        {"pictures cut short",
         whole.left(whole.size() / 2),
         {{256, 256}, {48, 48}, {32, 32}, {24, 24}, {16, 16}}},
        {"a PNG", png.readAll(), {{32, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        const QIcon icon = iconFromIcoFile(path);
        EXPECT_EQ(icon.availableSizes(), c.sizes);
        for (const int side : {16, 32, 256}) {
            const QPixmap pixmap = icon.pixmap(QSize(side, side));
            if (!pixmap.isNull()) {
                EXPECT_LE(pixmap.width(), side);
                EXPECT_EQ(pixmap.width(), pixmap.height());
            }
        }
    }
    // A PNG is still its picture.
    EXPECT_EQ(iconFromIcoFile(dir.filePath(QStringLiteral("a PNG"))).pixmap(QSize(32, 32)).size(),
              QSize(32, 32));
}

}  // namespace
}  // namespace rupina::window
