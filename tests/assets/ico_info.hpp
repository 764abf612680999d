// SPDX-License-Identifier: MIT
#pragma once

// A small reader of the Windows icon directory: each image's size and its bit
// depth, as the directory states it and as its own data (DIB header or PNG
// header) states it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rupina::test {

// Reads an icon file's directory and checks each entry against the image it points to. parseIco()
// takes the images in order, as a PNG or as a bitmap, and records the depth from both places so
// that a caller can compare them. A size mismatch or data out of bounds ends the reading with an
// error. The entries before it are kept, but ok stays false.
struct IcoEntry {
    int width = 0;
    int height = 0;
    int directoryBits = 0;  // wBitCount in the directory
    int dataBits = 0;       // biBitCount, or the PNG's bits per pixel
    int paletteColours = 0;
    bool png = false;
    // For bitmaps: whether the AND mask marks the four corners transparent.
    bool cornersMasked = false;
};

struct IcoInfo {
    bool ok = false;
    std::string error;
    std::vector<IcoEntry> entries;
};

inline IcoInfo parseIco(const uint8_t* d, size_t n) {
    IcoInfo info;
    auto u16 = [d](size_t at) { return static_cast<int>(d[at] | (d[at + 1] << 8)); };
    auto u32 = [d](size_t at) {
        return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
               (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
    };
    if (n < 6 || u16(0) != 0 || u16(2) != 1) {
        info.error = "not an icon file";
        return info;
    }
    const int count = u16(4);
    // The whole directory must fit, 16 bytes an entry after the 6 byte header, before any entry is
    // read.
    if (6 + 16 * static_cast<size_t>(count) > n) {
        info.error = "truncated directory";
        return info;
    }
    for (int k = 0; k < count; ++k) {
        const size_t at = 6 + 16 * static_cast<size_t>(k);
        IcoEntry e;
        // One byte cannot hold 256, so the format writes it as 0.
        e.width = d[at] == 0 ? 256 : d[at];
        e.height = d[at + 1] == 0 ? 256 : d[at + 1];
        e.paletteColours = d[at + 2];
        e.directoryBits = u16(at + 6);
        const size_t size = u32(at + 8);
        const size_t offset = u32(at + 12);
        // At least 40 bytes cover the full bitmap header, and also the PNG fields read below,
        // which end at byte 25.
        if (offset + size > n || size < 40) {
            info.error = "image data outside the file";
            return info;
        }
        const uint8_t* p = d + offset;
        static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (std::memcmp(p, kPng, 8) == 0) {
            e.png = true;
            // IHDR: width, height, bit depth, colour type.
            const int bitDepth = p[24];
            const int colourType = p[25];
            // Samples per pixel: colour type 6 is RGBA, so 8 bits a sample give 32 bits. Palette
            // and grey images have one.
            const int channels = colourType == 6   ? 4
                                 : colourType == 2 ? 3
                                 : colourType == 4 ? 2
                                                   : 1;
            e.dataBits = bitDepth * channels;
            // PNG stores numbers high byte first, unlike the directory, so u32() does not fit
            // here.
            const int pw = static_cast<int>((p[16] << 24) | (p[17] << 16) | (p[18] << 8) | p[19]);
            const int ph = static_cast<int>((p[20] << 24) | (p[21] << 16) | (p[22] << 8) | p[23]);
            if (pw != e.width || ph != e.height) {
                info.error = "PNG size differs from the directory";
                return info;
            }
        } else {
            const size_t h = offset;
            if (u32(h) != 40) {
                info.error = "unknown bitmap header";
                return info;
            }
            const int bw = static_cast<int>(u32(h + 4));
            const int bh = static_cast<int>(u32(h + 8));
            // An icon's bitmap header counts the colour rows and the mask rows together, so a 32
            // pixel image states 64.
            if (bw != e.width || bh != 2 * e.height) {
                info.error = "bitmap size differs from the directory";
                return info;
            }
            e.dataBits = u16(h + 14);
            // A stored count of 0 means the full palette for the depth, 256 colours at 8 bits.
            // Deeper images are taken to have none.
            const int colours = e.dataBits <= 8 ? (u32(h + 32) != 0 ? static_cast<int>(u32(h + 32))
                                                                    : 1 << e.dataBits)
                                                : 0;
            // Rows are padded to 4 bytes. At 32 pixels and 8 bits, (256 + 31) / 32 * 4 = 32 bytes.
            const size_t xorStride =
                ((static_cast<size_t>(bw) * static_cast<size_t>(e.dataBits) + 31) / 32) * 4;
            const size_t andStride = ((static_cast<size_t>(bw) + 31) / 32) * 4;
            // The mask follows header, palette and colour rows: for 32 by 32 at 8 bits, 40 + 1024
            // + 1024 = 2088 bytes in.
            const size_t maskAt = h + 40 + 4 * static_cast<size_t>(colours) +
                                  xorStride * static_cast<size_t>(e.height);
            // Must come before masked(), which reads without a check of its own.
            if (maskAt + andStride * static_cast<size_t>(e.height) > offset + size) {
                info.error = "bitmap data shorter than its size";
                return info;
            }
            // Rows run bottom-up; bit 7 of the first byte is the leftmost pixel.
            auto masked = [&](int x, int row) {
                const uint8_t byte =
                    d[maskAt + andStride * static_cast<size_t>(row) + static_cast<size_t>(x / 8)];
                return ((byte >> (7 - x % 8)) & 1) != 0;
            };
            // The four corners are the same set whichever way up the rows run, so no row needs
            // flipping.
            const int last = e.width - 1;
            e.cornersMasked = masked(0, 0) && masked(last, 0) && masked(0, e.height - 1) &&
                              masked(last, e.height - 1);
        }
        info.entries.push_back(e);
    }
    info.ok = true;
    return info;
}

}  // namespace rupina::test
