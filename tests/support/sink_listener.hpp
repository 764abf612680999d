// SPDX-License-Identifier: MIT
#pragma once

// The tests' ear: records the sound server's null sink through its monitor
// (parec) for as long as it lives, so that a test can both wait for what it
// expects to hear now and look back at what was heard at any moment. parec
// writes into a file, so however long the test is busy elsewhere nothing is
// lost and sample n is always n / rate seconds after listening began.
//
// Two ways to tell sounds apart: the test tunes are pure tones, recognised by
// their pitch; the game's own tunes by their loudness envelope, which a tune
// keeps through decoding, resampling and mixing.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rupina::testing {

// One step of a loudness envelope.
inline constexpr int kEnvelopeFrameMs = 40;
using Envelope = std::vector<double>;

class SinkListener {
public:
    // The null sink's own rate, so the server need not resample for us; the
    // highest test tone (880 Hz) is far below its limit.
    static constexpr int rate = 44100;

    explicit SinkListener(const QString& monitor);
    ~SinkListener();
    SinkListener(const SinkListener&) = delete;
    SinkListener& operator=(const SinkListener&) = delete;

    // Empty when listening works, otherwise why not.
    const std::string& problem() const { return problem_; }

    // The recording by its own clock: milliseconds of sound so far.
    std::int64_t recordedMs();
    // Milliseconds since listening began, by the test's clock.
    std::int64_t nowMs() const { return started_.elapsed(); }
    // Waits until the recording reaches `ms`.
    bool recordUntil(std::int64_t ms, int timeoutMs = 10'000);
    // Loudness of [fromMs, toMs) of the recording, as root mean square.
    double rms(std::int64_t fromMs, std::int64_t toMs);
    Envelope envelope(std::int64_t fromMs, std::int64_t toMs);

    // What is heard over the next `ms`, while the event loop runs.
    std::vector<std::int16_t> listen(int ms);
    // The sound server takes its time to start a new stream (longer on a busy
    // machine), so these wait for what they expect, for up to `deadlineMs`.
    // True once a tenth of a second is loud and carries mostly `hz`.
    bool awaitPitch(int hz, int deadlineMs = 4000);
    // True once `ms` in a row have been silent.
    bool awaitSilence(int ms, int deadlineMs = 4000);

private:
    void drain();
    std::vector<std::int16_t> between(std::int64_t fromMs, std::int64_t toMs);

    QTemporaryDir dir_;
    QFile file_;
    QProcess parec_;
    QElapsedTimer started_;
    std::vector<std::int16_t> samples_;
    std::string problem_;
};

// What a stretch of sound amounts to.
struct Heard {
    double rms = 0;
    // Amplitude of the tone at each of the test tunes' pitches.
    double at440 = 0;
    double at660 = 0;
    double at880 = 0;
    // The pitch, of the three, that stands out most.
    int loudestPitch() const;
};

// Mono samples at `sampleRate` a second.
Heard measure(const std::vector<std::int16_t>& samples, long sampleRate = SinkListener::rate);

// Levels the pitch tests tell apart: the test tunes' tones sit near 11000
// RMS, an idle null sink at 0.
inline constexpr double loudRms = 1000;
inline constexpr double quietRms = 30;

// The envelope of mono samples at the listener's rate, and of a sound file as
// sox decodes it, from its start.
Envelope envelopeOf(const std::vector<std::int16_t>& samples);
std::optional<Envelope> envelopeOfFile(const QString& path, double seconds);

// Where `heard` best matches `reference` when the reference starts at one of
// `lags` frames into what was heard: the lag and Pearson's correlation there.
struct Match {
    int lag = 0;
    double correlation = -1;
};
Match bestMatch(const Envelope& heard, const Envelope& reference, int firstLag, int lastLag);

}  // namespace rupina::testing
