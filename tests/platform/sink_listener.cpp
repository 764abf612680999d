// SPDX-License-Identifier: MIT
#include "sink_listener.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cmath>
#include <numbers>

#include "parec.hpp"

namespace rupina::platform::test_support {

// Runs parec on a sink's monitor and turns what it records into figures a test can assert on. The
// constructor starts the recorder and leaves a reason in problem_ when that fails, so callers
// check problem() before they listen. listen() gathers samples for a while and measure() reduces
// them to a loudness and three tone amplitudes. awaitPitch() and awaitSilence() repeat that pair
// in 100 ms windows until the result fits or the deadline passes.
SinkListener::SinkListener(const QString& monitor) {
    if (monitor.isEmpty()) {
        problem_ = "RUPINA_SINK_MONITOR is not set (scripts/test starts a sound server)";
        return;
    }
    parec_.start(QStringLiteral("parec"), testing::parecArguments(monitor, rate));
    if (!parec_.waitForStarted(5000)) {
        problem_ = "parec did not start: " + parec_.errorString().toStdString();
        return;
    }
    // parec gives up at once when the server or the monitor is missing.
    if (parec_.waitForFinished(300)) {
        problem_ = "parec stopped: " + parec_.readAllStandardError().trimmed().toStdString();
    }
}

SinkListener::~SinkListener() {
    if (parec_.state() != QProcess::NotRunning) {
        parec_.kill();
        parec_.waitForFinished(5000);
    }
}

std::vector<std::int16_t> SinkListener::drain() {
    return testing::samplesOf(parec_.readAllStandardOutput());
}

std::vector<std::int16_t> SinkListener::listen(int ms) {
    // Takes in what the pipe already holds without blocking, so that the drain below discards it
    // and the result starts with this call.
    parec_.waitForReadyRead(0);
    static_cast<void>(drain());
    std::vector<std::int16_t> heard;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Both waits are capped at 5 ms, so the event loop and the pipe take turns and neither
        // starves the other.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        parec_.waitForReadyRead(5);
        const auto more = drain();
        heard.insert(heard.end(), more.begin(), more.end());
    }
    return heard;
}

bool SinkListener::awaitPitch(int hz, int deadlineMs) {
    const QDeadlineTimer deadline(deadlineMs);
    while (!deadline.hasExpired()) {
        const Heard heard = measure(listen(100));
        if (heard.rms > loudRms && heard.loudestPitch() == hz) {
            return true;
        }
    }
    return false;
}

bool SinkListener::awaitSilence(int ms, int deadlineMs) {
    const QDeadlineTimer deadline(deadlineMs);
    int silentFor = 0;
    while (!deadline.hasExpired() && silentFor < ms) {
        // One louder window resets the count, so the silence must be unbroken: 500 needs five
        // quiet windows in a row, and 250 would need three.
        silentFor = measure(listen(100)).rms < quietRms ? silentFor + 100 : 0;
    }
    return silentFor >= ms;
}

namespace {

// The amplitude of one pitch in the samples (Goertzel's single-bin DFT).
double amplitudeAt(const std::vector<std::int16_t>& samples, double hz) {
    if (samples.empty()) {
        return 0;
    }
    // The angle the tone advances per sample, about 0.0627 radians for 440 Hz at 44100 samples a
    // second.
    const double w = 2 * std::numbers::pi * hz / SinkListener::rate;
    const double coefficient = 2 * std::cos(w);
    double previous = 0;
    double beforePrevious = 0;
    for (const std::int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    // A sine of amplitude A over N samples gives a magnitude near A * N / 2, hence the scaling by
    // 2 / N. Rounding can push the power slightly below zero, which the square root must not see.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

}  // namespace

Heard measure(const std::vector<std::int16_t>& samples) {
    Heard heard;
    double sum = 0;
    for (const std::int16_t sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    heard.rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    heard.at440 = amplitudeAt(samples, 440);
    heard.at660 = amplitudeAt(samples, 660);
    heard.at880 = amplitudeAt(samples, 880);
    return heard;
}

int Heard::loudestPitch() const {
    // Ties go to the lower pitch, so pure silence yields 440; the loudness check in awaitPitch()
    // keeps that from counting as a tone.
    if (at440 >= at660 && at440 >= at880) {
        return 440;
    }
    return at660 >= at880 ? 660 : 880;
}

}  // namespace rupina::platform::test_support
