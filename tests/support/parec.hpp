// SPDX-License-Identifier: MIT
#pragma once

// Listening to the sound server's null sink: parec records its monitor as
// raw mono 16-bit little-endian samples, which the sound tests measure.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace rupina::testing {

// parec's arguments for recording `monitor` at `rate` samples a second, with
// a short latency so that what is heard arrives while the test still waits.
inline QStringList parecArguments(const QString& monitor, int rate) {
    return {QStringLiteral("-d"),
            monitor,
            QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=%1").arg(rate),
            QStringLiteral("--channels=1"),
            QStringLiteral("--latency-msec=20")};
}

// The samples in parec's bytes; an odd last byte is left out.
inline std::vector<std::int16_t> samplesOf(const QByteArray& bytes) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i)]);
        const auto high = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i + 1)]);
        samples[i] = static_cast<std::int16_t>(low | (high << 8));
    }
    return samples;
}

}  // namespace rupina::testing
