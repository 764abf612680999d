// SPDX-License-Identifier: MIT
#pragma once

// A small reader of GIF structure (not pixels): frames, and the transparent
// colour named by the Graphic Control Extension.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rupina::test {

// Walks a GIF block by block to collect its size, frame count, palette and transparent colour,
// leaving the pixel data unread. One index moves through the bytes, shared by the helpers that
// read colour tables and skip data. A transparent index waits from its extension until the next
// image takes it up, and is turned into a colour only at the trailer. Only a file that reaches its
// trailer with at least one image is ok.
struct GifInfo {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    int frames = 0;
    bool hasTransparency = false;
    int transparentIndex = -1;
    std::array<uint8_t, 3> transparentColour{};
    std::vector<std::array<uint8_t, 3>> palette;  // the table the frame uses

    // Duplicates count separately, so a result above 1 means the colour sits at several indices.
    int paletteEntriesWithColour(const std::array<uint8_t, 3>& c) const {
        int n = 0;
        for (const auto& p : palette) {
            n += p == c;
        }
        return n;
    }
};

inline GifInfo parseGif(const uint8_t* d, size_t n) {
    GifInfo g;
    size_t i = 0;
    // Clears ok as well, because the trailer sets it before its last check. What was read so far
    // stays in the result.
    auto fail = [&g](const char* why) {
        g.ok = false;
        g.error = why;
        return g;
    };
    // No table is a success that leaves `out` as it was; false means only that the table runs past
    // the end.
    auto readTable = [&](int flags, std::vector<std::array<uint8_t, 3>>& out) -> bool {
        if (!(flags & 0x80)) {
            return true;
        }
        // The low three bits hold the size as a power of two: flags 0x81 give 1 << 2 = 4 colours,
        // 12 bytes.
        const size_t count = size_t{1} << ((flags & 7) + 1);
        if (i + 3 * count > n) {
            return false;
        }
        out.clear();
        for (size_t k = 0; k < count; ++k) {
            out.push_back({d[i + 3 * k], d[i + 3 * k + 1], d[i + 3 * k + 2]});
        }
        i += 3 * count;
        return true;
    };
    // Each block is a length byte and that many bytes; length 0 ends the chain. A length reaching
    // past the end stops the loop and gives false.
    auto skipSubBlocks = [&]() -> bool {
        while (i < n) {
            const size_t len = d[i++];
            if (len == 0) {
                return true;
            }
            i += len;
        }
        return false;
    };
    // 13 bytes are the signature, version and screen descriptor, so the fixed offsets below are in
    // range.
    if (n < 13 || std::string(reinterpret_cast<const char*>(d), 3) != "GIF") {
        return fail("not a GIF");
    }
    g.width = d[6] | (d[7] << 8);
    g.height = d[8] | (d[9] << 8);
    i = 13;
    std::vector<std::array<uint8_t, 3>> global;
    if (!readTable(d[10], global)) {
        return fail("truncated global colour table");
    }
    g.palette = global;
    int pendingTransparent = -1;
    while (i < n) {
        const uint8_t tag = d[i++];
        if (tag == 0x3B) {  // trailer
            if (g.frames == 0) {
                return fail("no image");
            }
            g.ok = true;
            if (g.hasTransparency) {
                if (g.transparentIndex >= static_cast<int>(g.palette.size())) {
                    return fail("transparent index outside the palette");
                }
                g.transparentColour = g.palette[static_cast<size_t>(g.transparentIndex)];
            }
            return g;
        }
        if (tag == 0x21) {  // extension
            if (i >= n) {
                return fail("truncated extension");
            }
            const uint8_t label = d[i++];
            // Only peeks: i stays on the block's length byte, so skipSubBlocks() still steps over
            // this extension like any other.
            if (label == 0xF9 && i + 5 < n && d[i] == 4) {
                if (d[i + 1] & 1) {
                    pendingTransparent = d[i + 4];
                }
            }
            if (!skipSubBlocks()) {
                return fail("truncated extension data");
            }
        } else if (tag == 0x2C) {  // image descriptor
            if (i + 9 > n) {
                return fail("truncated image descriptor");
            }
            const uint8_t flags = d[i + 8];
            i += 9;
            std::vector<std::array<uint8_t, 3>> local;
            if (!readTable(flags, local)) {
                return fail("truncated local colour table");
            }
            // A frame's own table takes precedence over the one in force.
            if (!local.empty()) {
                g.palette = local;
            }
            ++g.frames;
            if (pendingTransparent >= 0) {
                g.hasTransparency = true;
                g.transparentIndex = pendingTransparent;
            }
            // The extension applies to one image only, so the next must bring its own.
            pendingTransparent = -1;
            ++i;  // LZW minimum code size
            if (!skipSubBlocks()) {
                return fail("truncated image data");
            }
        } else {
            return fail("unknown block");
        }
    }
    // Data that stops between blocks is a failure too, even after complete frames.
    return fail("no trailer");
}

}  // namespace rupina::test
