// SPDX-License-Identifier: MIT
#pragma once

// Tune files anyone can make that once kept the sound thread busy for
// seconds, or made the decoder talk: built here byte by byte from a good
// tune, so that no such file lives in the repository. Used by the sound
// tests and by the bench that times them.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace rupina::testing::crafted {

using Bytes = std::string;

// An ID3v2 size: 28 bits, seven to a byte.
inline Bytes synchsafe(std::uint32_t size) {
    return {static_cast<char>((size >> 21) & 0x7f), static_cast<char>((size >> 14) & 0x7f),
            static_cast<char>((size >> 7) & 0x7f), static_cast<char>(size & 0x7f)};
}

inline Bytes bigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// An ID3v2.3 tag of `frames` user text frames, each with a description of
// its own (so that a tag reader keeps every one), in front of `tune`.
inline Bytes manyTextFrames(const Bytes& tune, int frames) {
    Bytes body;
    for (int i = 0; i < frames; ++i) {
        const Bytes text = Bytes(1, '\0') + "note " + std::to_string(i) + '\0' + "water";
        body +=
            "TXXX" + bigEndian32(static_cast<std::uint32_t>(text.size())) + Bytes(2, '\0') + text;
    }
    return Bytes("ID3\x03\x00\x00", 6) + synchsafe(static_cast<std::uint32_t>(body.size())) + body +
           tune;
}

// Writes `count` ID3v2 tag headers, each claiming the largest size a tag can
// have (256 MiB) over nothing but a hole, and `tune` after the last: a file
// of `count` × 256 MiB that takes a few kilobytes on disk.
inline bool writeHugeTags(const std::string& path, const Bytes& tune, int count) {
    constexpr std::uint32_t largest = (1U << 28) - 1;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < count; ++i) {
        out.seekp(static_cast<std::streamoff>(i) * (10 + largest));
        out << Bytes("ID3\x04\x00\x00", 6) << synchsafe(largest);
    }
    out.seekp(static_cast<std::streamoff>(count) * (10 + largest));
    out << tune;
    return static_cast<bool>(out);
}

// `frames` frames of MPEG-1 Layer II, 48 kHz, 32 kbit/s, joint stereo with
// a stereo bound above the subbands such a low rate codes: silence that a
// decoder warns about once a frame.
inline Bytes layerTwoJointStereo(int frames) {
    // sync, MPEG-1, Layer II, no CRC | 32 kbit/s, 48 kHz | joint stereo, bound 16
    const Bytes header("\xff\xfd\x14\x70", 4);
    constexpr std::size_t frameBytes = 144 * 32000 / 48000;
    Bytes file;
    for (int i = 0; i < frames; ++i) {
        file += header + Bytes(frameBytes - header.size(), '\0');
    }
    return file;
}

// `tune` with `length` bytes from `at` on turned to `fill`, as a disk block
// that comes back zeroed leaves it: the file keeps its length.
inline Bytes writtenOver(const Bytes& tune, std::size_t at, std::size_t length, char fill = '\0') {
    Bytes spoiled = tune;
    spoiled.replace(at, length, length, fill);
    return spoiled;
}

// `tune` with `what` put in before byte `at`.
inline Bytes insertedAt(const Bytes& tune, std::size_t at, const Bytes& what) {
    return tune.substr(0, at) + what + tune.substr(at);
}

// `bytes` bytes that look nothing like a tune, the same every run.
inline Bytes noise(std::size_t bytes) {
    Bytes made(bytes, '\0');
    std::uint32_t state = 12345;
    for (char& byte : made) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 24);
    }
    return made;
}

// One frame of a stream no tune of the game's is in: MPEG 2.5 Layer III,
// 8 kbit/s, 8 kHz, mono; 72 bytes of silence.
inline Bytes lowRateFrame() {
    // sync, MPEG 2.5, Layer III, no CRC | 8 kbit/s, 8 kHz | mono, original
    return Bytes("\xff\xe3\x18\xc4", 4) + Bytes(68, '\0');
}

// One frame of MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono: the game's own
// rate, but one channel; 417 bytes of silence.
inline Bytes monoFrame() {
    // sync, MPEG-1, Layer III, no CRC | 128 kbit/s, 44.1 kHz | mono, original
    return Bytes("\xff\xfb\x90\xc4", 4) + Bytes(413, '\0');
}

// `frame` over and over, `bytes` of it (whole frames), put in `tune` before
// byte `at`: a stretch of another stream in the middle of a tune.
inline Bytes framesInserted(const Bytes& tune, std::size_t at, const Bytes& frame,
                            std::size_t bytes) {
    Bytes frames;
    frames.reserve(bytes / frame.size() * frame.size());
    for (std::size_t i = 0; i < bytes / frame.size(); ++i) {
        frames += frame;
    }
    return insertedAt(tune, at, frames);
}

// An ID3v2.`version` tag of `padding` zero bytes with header flags `flags`,
// in front of `tune`.
inline Bytes tagged(const Bytes& tune, int version, unsigned char flags, std::uint32_t padding) {
    return Bytes("ID3", 3) + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
           synchsafe(padding) + Bytes(padding, '\0') + tune;
}

// Where each MPEG audio frame of `tune` starts, walking from the first frame
// header by the lengths the headers give (Layer III, MPEG-1 or 2); stops at
// the first byte that is no frame header.
inline std::vector<std::size_t> frameOffsets(const Bytes& tune) {
    static constexpr int mpeg1Kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                          112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int mpeg2Kbps[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                          64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int rates[3] = {44100, 48000, 32000};
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    if (tune.compare(0, 3, "ID3") == 0 && tune.size() >= 10) {
        std::uint32_t size = 0;
        for (int i = 6; i < 10; ++i) {
            size = (size << 7) | (static_cast<unsigned char>(tune[i]) & 0x7f);
        }
        at = 10 + size;
    }
    while (at + 4 <= tune.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(tune[at + i]); };
        if (byte(0) != 0xff || (byte(1) & 0xe0) != 0xe0 || (byte(1) & 0x06) != 0x02) {
            break;
        }
        const bool mpeg1 = (byte(1) & 0x18) == 0x18;
        const int kbps = (mpeg1 ? mpeg1Kbps : mpeg2Kbps)[byte(2) >> 4];
        const int rateIndex = (byte(2) >> 2) & 0x03;
        if (kbps == 0 || rateIndex == 3) {
            break;
        }
        const int rate = rates[rateIndex] / (mpeg1 ? 1 : 2);
        const int padding = (byte(2) >> 1) & 0x01;
        offsets.push_back(at);
        at += static_cast<std::size_t>((mpeg1 ? 144 : 72) * kbps * 1000 / rate + padding);
    }
    return offsets;
}

// `tune` with bit `bit` (0 the lowest, 31 the highest) of the header of frame
// `frame` turned over; nothing if the tune has no such frame.
inline std::optional<Bytes> flipHeaderBit(const Bytes& tune, std::size_t frame, int bit) {
    const std::vector<std::size_t> offsets = frameOffsets(tune);
    if (frame >= offsets.size() || bit < 0 || bit > 31) {
        return std::nullopt;
    }
    Bytes flipped = tune;
    flipped[offsets[frame] + 3 - static_cast<std::size_t>(bit / 8)] ^=
        static_cast<char>(1 << (bit % 8));
    return flipped;
}

}  // namespace rupina::testing::crafted
