// SPDX-License-Identifier: MIT
#pragma once

// The test's ear: records the sound server's null sink through its monitor
// (parec) for the whole of a test, so that what was heard at any moment can
// be looked at afterwards. parec writes into a file, so however long the test
// is busy elsewhere nothing is lost and sample n is always n / rate seconds in. Sounds are compared
// by their loudness envelope, which a tune keeps through decoding, resampling and mixing.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rupina::e2e {

inline constexpr int kSampleRate = 8000;
// One step of a loudness envelope.
inline constexpr int kFrameMs = 40;

using Envelope = std::vector<double>;

class SinkRecorder {
public:
    explicit SinkRecorder(const QString& monitor);
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Empty when recording works, otherwise why not.
    const std::string& problem() const { return problem_; }

    // Milliseconds of sound recorded so far; takes in what parec has sent.
    std::int64_t recordedMs();
    // Milliseconds since recording began, by the test's clock.
    std::int64_t nowMs() const { return started_.elapsed(); }
    // Waits until the recording reaches `ms`.
    bool recordUntil(std::int64_t ms, int timeoutMs = 10'000);

    // Loudness of [fromMs, toMs), as root mean square of 16-bit samples.
    double rms(std::int64_t fromMs, std::int64_t toMs);
    Envelope envelope(std::int64_t fromMs, std::int64_t toMs);

private:
    void drain();

    QTemporaryDir dir_;
    QFile file_;
    QProcess parec_;
    QElapsedTimer started_;
    std::vector<std::int16_t> samples_;
    std::string problem_;
};

// The envelope of a sound file as sox decodes it, from its start.
std::optional<Envelope> envelopeOfFile(const QString& path, double seconds);
Envelope envelopeOf(const std::vector<std::int16_t>& samples);

// Where `heard` best matches `reference` when the reference starts at one of
// `lags` frames into what was heard: the lag and Pearson's correlation there.
struct Match {
    int lag = 0;
    double correlation = -1;
};
Match bestMatch(const Envelope& heard, const Envelope& reference, int firstLag, int lastLag);

}  // namespace rupina::e2e
