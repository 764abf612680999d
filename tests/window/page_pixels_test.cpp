// SPDX-License-Identifier: MIT
// The pixels a web page decodes for the game's tiles: what is read back, and
// what is turned away.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>
#include <cstdint>
#include <initializer_list>

#include "rupina/window/pictures.hpp"

namespace {

using rupina::window::fromPagePixels;

// A file as the page writes it: "BGRA", the size, then the rows.
QByteArray pageFile(quint32 width, quint32 height, const QByteArray& rows,
                    const char* kind = "BGRA") {
    QByteArray file(kind, 4);
    uchar size[8];
    qToLittleEndian<quint32>(width, size);
    qToLittleEndian<quint32>(height, size + 4);
    file.append(reinterpret_cast<const char*>(size), 8);
    return file + rows;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

TEST(PagePixels, ReadsTheRowsInTheirPlacesAndColours) {
    // Two rows of two, blue, green, red, alpha each, premultiplied: red,
    // green / blue, white at half alpha.
    const QByteArray rows = bytes({0, 0, 255, 255, 0, 255, 0, 255,  //
                                   255, 0, 0, 255, 128, 128, 128, 128});
    QByteArray file = pageFile(2, 2, rows);
    const QImage image = fromPagePixels(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 128);
    EXPECT_GE(image.pixelColor(1, 1).red(), 254);
    // The picture is its own: the file's bytes may go.
    file.fill('\0');
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(PagePixels, TurnsAwayAnythingButAWholeFileOfATileSize) {
    const QByteArray four(2 * 2 * 4, '\x7f');
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"nothing", QByteArray()},
        {"a head cut short", pageFile(2, 2, four).left(10)},
        {"another kind of file", pageFile(2, 2, four, "\xff\xd8\xff\xe0")},
        {"the rows in another order", pageFile(2, 2, four, "RGBA")},
        {"no width", pageFile(0, 2, QByteArray())},
        {"no height", pageFile(2, 0, QByteArray())},
        {"a row short", pageFile(2, 2, four.left(8))},
        {"a byte short", pageFile(2, 2, four.left(15))},
        {"a byte over", pageFile(2, 2, four + "x")},
        {"wider than any screen", pageFile(4097, 1, QByteArray(4097 * 4, '\x7f'))},
        // Width times height overflows 32 bits: only the sizes' own check
        // stands between it and a huge allocation.
        {"a size that wraps round", pageFile(0x10000, 0x10000, four)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(fromPagePixels(c.file).isNull());
    }
}

}  // namespace
