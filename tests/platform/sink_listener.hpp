// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace rupina::platform::test_support {

// Listens to the sound server's null sink through its monitor with parec, so
// a test hears what the game plays.
class SinkListener {
public:
    static constexpr int rate = 44100;

    explicit SinkListener(const QString& monitor);
    ~SinkListener();
    SinkListener(const SinkListener&) = delete;
    SinkListener& operator=(const SinkListener&) = delete;

    // Empty when listening works, otherwise why not.
    const std::string& problem() const { return problem_; }

    // Forgets what came before, then listens for `ms` (running the event
    // loop) and returns the mono samples heard.
    std::vector<std::int16_t> listen(int ms);

    // The sound server takes its time to start a new stream (longer on a busy
    // machine), so these wait for what they expect, for up to `deadlineMs`.
    // True once a tenth of a second is loud and carries mostly `hz`.
    bool awaitPitch(int hz, int deadlineMs = 4000);
    // True once `ms` in a row have been silent.
    bool awaitSilence(int ms, int deadlineMs = 4000);

private:
    std::vector<std::int16_t> drain();

    QProcess parec_;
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

Heard measure(const std::vector<std::int16_t>& samples);

// Levels the tests tell apart: the test tunes' tones sit near 11000 RMS, an
// idle null sink at 0.
constexpr double loudRms = 1000;
constexpr double quietRms = 30;

}  // namespace rupina::platform::test_support
