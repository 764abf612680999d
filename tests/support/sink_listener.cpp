// SPDX-License-Identifier: MIT
#include "sink_listener.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace rupina::testing {

namespace {

// Samples in one envelope frame. Recordings and reference files are both cut by this length, so
// the same index means the same time in either envelope.
constexpr std::size_t kFrameSamples = SinkListener::rate * kEnvelopeFrameMs / 1000;

// parec's arguments for recording `monitor` as raw mono 16-bit little-endian
// samples, with a short latency so that what is heard arrives while the test
// still waits.
QStringList parecArguments(const QString& monitor) {
    return {QStringLiteral("-d"),
            monitor,
            QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=%1").arg(SinkListener::rate),
            QStringLiteral("--channels=1"),
            QStringLiteral("--latency-msec=20")};
}

// The samples in raw bytes; an odd last byte is left out.
std::vector<std::int16_t> samplesOf(const QByteArray& bytes) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Going through unsigned char keeps a byte above 127 from being sign-extended: bytes FE FF
        // join to FFFE, which the cast turns into -2.
        const auto low = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i)]);
        const auto high = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i + 1)]);
        samples[i] = static_cast<std::int16_t>(low | (high << 8));
    }
    return samples;
}

// A negative time counts as 0. Multiplying before dividing keeps the part below a second: 1500 ms
// gives one and a half times the rate.
std::size_t sampleAt(std::int64_t ms) {
    return static_cast<std::size_t>(std::max<std::int64_t>(ms, 0) * SinkListener::rate / 1000);
}

// Squares are summed as doubles because two samples of -32768 already add up to 2^31, past a
// 32-bit int. No samples give 0 rather than a division by zero.
double rmsOf(std::span<const std::int16_t> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (const std::int16_t sample : samples) sum += double(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The amplitude of one pitch in the samples (Goertzel's single-bin DFT).
double amplitudeAt(const std::vector<std::int16_t>& samples, double hz, long sampleRate) {
    if (samples.empty()) return 0;
    const double w = 2 * std::numbers::pi * hz / static_cast<double>(sampleRate);
    const double coefficient = 2 * std::cos(w);
    double previous = 0;
    double beforePrevious = 0;
    for (const std::int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The last two values of the recurrence give the squared magnitude of the bin. A sine of
    // amplitude A over N samples has magnitude about A * N / 2, hence the factor 2 / N below: 1000
    // samples at amplitude 3000 give 1,500,000, and so 3000 again. Rounding can push the power
    // just under zero, which would make the root NaN without the max.
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

}  // namespace

// Failure does not throw: it leaves the reason in problem_ and file_ closed, so drain() adds
// nothing and recordUntil() gives up at once if it would have to wait.
SinkListener::SinkListener(const QString& monitor) {
    if (monitor.isEmpty()) {
        problem_ = "RUPINA_SINK_MONITOR is not set (scripts/test starts a sound server)";
        return;
    }
    const QString path = dir_.filePath(QStringLiteral("heard.raw"));
    // Must be set before the start. Writing to a file lets the recording grow while the test is
    // busy and reads nothing.
    parec_.setStandardOutputFile(path);
    parec_.start(QStringLiteral("parec"), parecArguments(monitor));
    if (!parec_.waitForStarted(5000)) {
        problem_ = "parec did not start: " + parec_.errorString().toStdString();
        return;
    }
    file_.setFileName(path);
    const QDeadlineTimer deadline(5000);
    // The short wait for parec's end serves both as the pause between looks at the file and as the
    // early way out.
    while (!deadline.hasExpired() && file_.size() == 0)
        if (parec_.waitForFinished(5)) break;
    // parec gives up at once when the server or the monitor is missing.
    if (parec_.state() != QProcess::Running) {
        problem_ = "parec stopped: " + parec_.readAllStandardError().trimmed().toStdString();
        return;
    }
    if (file_.size() == 0 || !file_.open(QIODevice::ReadOnly)) {
        problem_ = "parec records nothing from " + monitor.toStdString();
        return;
    }
    // Whatever came before this moment is left out, so sample 0 is now.
    file_.seek(file_.size() & ~qint64{1});
    // Started right after the seek, so this timer and the sample count share one origin.
    started_.start();
}

SinkListener::~SinkListener() {
    // Waiting after the kill makes sure that parec has stopped writing before the members are
    // destroyed.
    if (parec_.state() != QProcess::NotRunning) {
        parec_.kill();
        parec_.waitForFinished(5000);
    }
}

void SinkListener::drain() {
    if (!file_.isOpen()) return;
    // Clearing the lowest bit takes whole samples only. With 4411 new bytes, 4410 are read and the
    // last stays in the file until its other half arrives.
    const qint64 whole = (file_.size() - file_.pos()) & ~qint64{1};
    if (whole <= 0) return;
    const auto more = samplesOf(file_.read(whole));
    samples_.insert(samples_.end(), more.begin(), more.end());
}

// Times count from the start of the recording, the end excluded. It does not wait: a range not yet
// recorded comes back shortened or empty, so call recordUntil() first.
std::vector<std::int16_t> SinkListener::between(std::int64_t fromMs, std::int64_t toMs) {
    drain();
    const std::size_t from = std::min(sampleAt(fromMs), samples_.size());
    const std::size_t to = std::min(sampleAt(toMs), samples_.size());
    if (to <= from) return {};
    return {samples_.begin() + static_cast<std::ptrdiff_t>(from),
            samples_.begin() + static_cast<std::ptrdiff_t>(to)};
}

std::int64_t SinkListener::recordedMs() {
    drain();
    return static_cast<std::int64_t>(samples_.size()) * 1000 / rate;
}

// Blocks without running the event loop, so Qt timers of this thread stand still meanwhile;
// listen() is the wait that keeps them going.
bool SinkListener::recordUntil(std::int64_t ms, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (recordedMs() < ms) {
        if (deadline.hasExpired() || !problem_.empty()) return false;
        QThread::msleep(10);
    }
    return true;
}

double SinkListener::rms(std::int64_t fromMs, std::int64_t toMs) {
    return rmsOf(between(fromMs, toMs));
}

Envelope SinkListener::envelope(std::int64_t fromMs, std::int64_t toMs) {
    return envelopeOf(between(fromMs, toMs));
}

std::vector<std::int16_t> SinkListener::listen(int ms) {
    drain();
    // Kept as an index because samples_ may reallocate as it grows. Draining first leaves earlier
    // sound out of the result.
    const std::size_t from = samples_.size();
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(
            static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 0, 5)));
    }
    drain();
    return {samples_.begin() + static_cast<std::ptrdiff_t>(from), samples_.end()};
}

bool SinkListener::awaitPitch(int hz, int deadlineMs) {
    const QDeadlineTimer deadline(deadlineMs);
    while (!deadline.hasExpired()) {
        const Heard heard = measure(listen(100));
        // The loudness test is needed because loudestPitch() names a pitch even for silence.
        if (heard.rms > loudRms && heard.loudestPitch() == hz) return true;
    }
    return false;
}

// The quiet windows must be consecutive, as a loud one sets the count back to 0. Time goes in
// steps of 100 ms, so asking for 250 takes three windows.
bool SinkListener::awaitSilence(int ms, int deadlineMs) {
    const QDeadlineTimer deadline(deadlineMs);
    int silentFor = 0;
    while (!deadline.hasExpired() && silentFor < ms)
        silentFor = measure(listen(100)).rms < quietRms ? silentFor + 100 : 0;
    return silentFor >= ms;
}

Heard measure(const std::vector<std::int16_t>& samples, long sampleRate) {
    Heard heard;
    heard.rms = rmsOf(samples);
    heard.at440 = amplitudeAt(samples, 440, sampleRate);
    heard.at660 = amplitudeAt(samples, 660, sampleRate);
    heard.at880 = amplitudeAt(samples, 880, sampleRate);
    return heard;
}

int Heard::loudestPitch() const {
    // Ties go to the lower pitch.
    if (at440 >= at660 && at440 >= at880) return 440;
    return at660 >= at880 ? 660 : 880;
}

Envelope envelopeOf(const std::vector<std::int16_t>& samples) {
    Envelope envelope;
    const std::span<const std::int16_t> all(samples);
    // A last frame that is not full is dropped: two and a half frames give two values.
    for (std::size_t at = 0; at + kFrameSamples <= all.size(); at += kFrameSamples)
        envelope.push_back(rmsOf(all.subspan(at, kFrameSamples)));
    return envelope;
}

std::optional<Envelope> envelopeOfFile(const QString& path, double seconds) {
    // sox converts the file to the listener's rate, mono and 16 bits, so samplesOf() and the frame
    // length fit it too. A failed start, a timeout or an error exit gives nullopt, not an empty
    // envelope.
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
               QString::number(SinkListener::rate), QStringLiteral("-e"), QStringLiteral("signed"),
               QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
               QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("trim"),
               QStringLiteral("0"), QString::number(seconds)});
    if (!sox.waitForFinished(30'000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0)
        return std::nullopt;
    return envelopeOf(samplesOf(sox.readAllStandardOutput()));
}

// Slides the reference along the recording, lags counted in frames, and keeps the highest Pearson
// correlation. That ignores overall volume, so a quieter playback matches as well.
Match bestMatch(const Envelope& heard, const Envelope& reference, int firstLag, int lastLag) {
    Match best;
    for (int lag = std::max(firstLag, 0); lag <= lastLag; ++lag) {
        const std::size_t available = heard.size() > static_cast<std::size_t>(lag)
                                          ? heard.size() - static_cast<std::size_t>(lag)
                                          : 0;
        const std::size_t n = std::min(reference.size(), available);
        // The overlap never grows with the lag, so no later one can do better. With 60 frames
        // heard and 50 in the reference, lag 50 still compares 10 and lag 51 ends the search.
        if (n < 10) break;
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = heard[i + static_cast<std::size_t>(lag)];
            const double b = reference[i];
            sa += a;
            sb += b;
            saa += a * a;
            sbb += b * b;
            sab += a * b;
        }
        const double count = static_cast<double>(n);
        const double cov = sab - sa * sb / count;
        const double va = saa - sa * sa / count;
        const double vb = sbb - sb * sb / count;
        // A flat stretch has no variance and would divide by zero.
        if (va <= 0 || vb <= 0) continue;
        const double r = cov / std::sqrt(va * vb);
        // Strictly greater, so the earliest of equal lags wins.
        if (r > best.correlation) best = {lag, r};
    }
    return best;
}

}  // namespace rupina::testing
