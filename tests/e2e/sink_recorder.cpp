// SPDX-License-Identifier: MIT
#include "sink_recorder.hpp"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "parec.hpp"

namespace rupina::e2e {

namespace {

using testing::samplesOf;

// With 8000 samples a second and 40 ms steps, one envelope frame holds 320 samples.
constexpr std::size_t kFrameSamples = kSampleRate * kFrameMs / 1000;

// Turns a time into a sample index, so 1500 ms gives 12000. Negative times count as 0, since the
// cast to an unsigned type would turn them into huge indices.
std::size_t sampleAt(std::int64_t ms) {
    return static_cast<std::size_t>(std::max<std::int64_t>(ms, 0) * kSampleRate / 1000);
}

}  // namespace

SinkRecorder::SinkRecorder(const QString& monitor) {
    if (monitor.isEmpty()) {
        problem_ = "RUPINA_SINK_MONITOR is not set (scripts/test starts a sound server)";
        return;
    }
    const QString path = dir_.filePath(QStringLiteral("heard.raw"));
    parec_.setStandardOutputFile(path);
    parec_.start(QStringLiteral("parec"), testing::parecArguments(monitor, kSampleRate));
    if (!parec_.waitForStarted(5000)) {
        problem_ = "parec did not start: " + parec_.errorString().toStdString();
        return;
    }
    file_.setFileName(path);
    const QDeadlineTimer deadline(5000);
    // The wait ends early when parec exits, so a missing monitor doesn't cost the full five
    // seconds.
    while (!deadline.hasExpired() && parec_.state() == QProcess::Running && file_.size() == 0)
        QThread::msleep(5);
    // parec gives up at once when the server or the monitor is missing.
    if (parec_.state() != QProcess::Running || file_.size() == 0 ||
        !file_.open(QIODevice::ReadOnly)) {
        problem_ =
            "parec is not recording: " + parec_.readAllStandardError().trimmed().toStdString();
        return;
    }
    // Whatever came before this moment is left out, so sample 0 is now.
    file_.seek(file_.size() & ~qint64{1});
    // Started right after the seek, so that nowMs() and the sample positions count from the same
    // moment.
    started_.start();
}

SinkRecorder::~SinkRecorder() {
    // parec has to be gone before the members are destroyed, because dir_ removes the directory it
    // writes into.
    if (parec_.state() != QProcess::NotRunning) {
        parec_.kill();
        parec_.waitForFinished(5000);
    }
}

void SinkRecorder::drain() {
    if (!file_.isOpen()) return;
    // Takes only whole 16-bit samples: of 7 new bytes 6 are read, and the odd one waits for the
    // next call. The read position thus stays on a sample boundary.
    const qint64 whole = (file_.size() - file_.pos()) & ~qint64{1};
    if (whole <= 0) return;
    const auto more = samplesOf(file_.read(whole));
    samples_.insert(samples_.end(), more.begin(), more.end());
}

std::int64_t SinkRecorder::recordedMs() {
    drain();
    return static_cast<std::int64_t>(samples_.size()) * 1000 / kSampleRate;
}

bool SinkRecorder::recordUntil(std::int64_t ms, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // The length is checked before the deadline, so sound already recorded succeeds even with no
    // time left. After a failed start nothing ever arrives, and problem_ ends the wait at once.
    while (recordedMs() < ms) {
        if (deadline.hasExpired() || !problem_.empty()) return false;
        QThread::msleep(10);
    }
    return true;
}

double SinkRecorder::rms(std::int64_t fromMs, std::int64_t toMs) {
    drain();
    // Both ends are cut to what has been recorded, so a range reaching past it is averaged over
    // its recorded part only, and one wholly past it gives 0.
    const std::size_t from = std::min(sampleAt(fromMs), samples_.size());
    const std::size_t to = std::min(sampleAt(toMs), samples_.size());
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples_[i]) * samples_[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

Envelope SinkRecorder::envelope(std::int64_t fromMs, std::int64_t toMs) {
    drain();
    const std::size_t from = std::min(sampleAt(fromMs), samples_.size());
    const std::size_t to = std::min(sampleAt(toMs), samples_.size());
    if (to <= from) return {};
    // Frames are counted from fromMs, not from the start of the recording, because the range is
    // copied out first.
    return envelopeOf(
        std::vector<std::int16_t>(samples_.begin() + static_cast<std::ptrdiff_t>(from),
                                  samples_.begin() + static_cast<std::ptrdiff_t>(to)));
}

Envelope envelopeOf(const std::vector<std::int16_t>& samples) {
    Envelope envelope;
    // A last frame that isn't full is dropped: 1000 samples give three frames and leave 40 out.
    for (std::size_t at = 0; at + kFrameSamples <= samples.size(); at += kFrameSamples) {
        double sum = 0;
        for (std::size_t i = at; i < at + kFrameSamples; ++i)
            sum += double(samples[i]) * samples[i];
        envelope.push_back(std::sqrt(sum / kFrameSamples));
    }
    return envelope;
}

// sox is asked for the recorder's own format, 16-bit mono at kSampleRate, so that frames of both
// envelopes span the same time. No sox, a timeout or a failed decode gives nullopt.
std::optional<Envelope> envelopeOfFile(const QString& path, double seconds) {
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
               QString::number(kSampleRate), QStringLiteral("-e"), QStringLiteral("signed"),
               QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
               QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("trim"),
               QStringLiteral("0"), QString::number(seconds)});
    if (!sox.waitForFinished(30'000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0)
        return std::nullopt;
    return envelopeOf(samplesOf(sox.readAllStandardOutput()));
}

// Slides the reference along what was heard and keeps the lag with the highest correlation. If no
// lag could be judged, the result stays at lag 0 with correlation -1.
Match bestMatch(const Envelope& heard, const Envelope& reference, int firstLag, int lastLag) {
    Match best;
    for (int lag = std::max(firstLag, 0); lag <= lastLag; ++lag) {
        const std::size_t available = heard.size() > static_cast<std::size_t>(lag)
                                          ? heard.size() - static_cast<std::size_t>(lag)
                                          : 0;
        const std::size_t n = std::min(reference.size(), available);
        // Fewer than 10 frames, 400 ms, are too little to compare. Later lags overlap no more than
        // this one, so the search ends: with 100 frames heard, lag 91 leaves 9.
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
        // Covariance and variances are all left multiplied by count, which cancels in r. Loudness
        // cancels too: for 1, 2, 3 against 2, 4, 6 they come to 4, 2 and 8, and r is 4 / sqrt(16)
        // = 1.
        const double cov = sab - sa * sb / count;
        const double va = saa - sa * sa / count;
        const double vb = sbb - sb * sb / count;
        // A flat stretch, such as silence, has no variance and would make r a division by zero.
        if (va <= 0 || vb <= 0) continue;
        const double r = cov / std::sqrt(va * vb);
        // Being strict, this keeps the earliest of equally good lags.
        if (r > best.correlation) best = {lag, r};
    }
    return best;
}

}  // namespace rupina::e2e
