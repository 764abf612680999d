// SPDX-License-Identifier: MIT
#include "sound_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace rupina::platform::test_support {

// Sets up what the sound tests work with: a temporary current directory, tunes synthesised by sox,
// a FIFO and a capture of stderr. ScratchDir and StderrCapture change state of the whole process,
// the current directory and the stderr descriptor, and put it back in their destructors, so nested
// instances must end in reverse order.
ScratchDir::ScratchDir() : previous_(QDir::currentPath()) {
    if (dir_.isValid()) {
        QDir::setCurrent(dir_.path());
    }
}

ScratchDir::~ScratchDir() {
    QDir::setCurrent(previous_);
}

std::string makeTune(const QString& path, const std::vector<Tone>& tones) {
    QTemporaryDir work;
    if (!work.isValid()) {
        return "no temporary directory";
    }
    QStringList pieces;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        // Each tone gets its own WAV: {{1, 440}, {9, 660}} makes piece0.wav and piece1.wav, which
        // vanish with the work directory on return.
        const QString piece = work.filePath(QStringLiteral("piece%1.wav").arg(i));
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                   QStringLiteral("-c"), QStringLiteral("2"), piece, QStringLiteral("synth"),
                   QString::number(tones[i].seconds), QStringLiteral("sine"),
                   QString::number(tones[i].hz), QStringLiteral("vol"), QStringLiteral("0.5")});
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
            return "sox could not make a tone (is sox installed?): " +
                   sox.readAllStandardError().toStdString();
        }
        pieces << piece;
    }
    QProcess sox;
    // Given several inputs, sox joins them in order, and it takes the output format from the
    // extension of the last name, the target path.
    sox.start(QStringLiteral("sox"), pieces << path);
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
        return "sox could not write an MP3 (is libsox-fmt-mp3 installed?): " +
               sox.readAllStandardError().toStdString();
    }
    return {};
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

StderrCapture::StderrCapture() {
    // Text buffered before the capture must leave through the old stderr, or it would be counted
    // as captured.
    std::fflush(stderr);
    const QByteArray file = QFile::encodeName(dir_.filePath(QStringLiteral("stderr.txt")));
    captureFd_ = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    // Keeps the original stderr reachable for the destructor. If either descriptor could not be
    // had, stderr is left as it was.
    savedFd_ = ::dup(STDERR_FILENO);
    if (captureFd_ >= 0 && savedFd_ >= 0) {
        ::dup2(captureFd_, STDERR_FILENO);
    }
}

StderrCapture::~StderrCapture() {
    // Buffered text has to reach the capture file before the descriptor is switched back. The echo
    // further down comes after the switch, so it goes to the real stderr.
    std::fflush(stderr);
    if (savedFd_ >= 0) {
        ::dup2(savedFd_, STDERR_FILENO);
        ::close(savedFd_);
    }
    if (captureFd_ >= 0) {
        ::close(captureFd_);
    }
    // Show the test's reader what was caught.
    for (const auto& line : lines()) {
        std::fprintf(stderr, "[captured stderr] %s\n", line.c_str());
    }
}

std::vector<std::string> StderrCapture::lines() const {
    std::fflush(stderr);
    QFile file(dir_.filePath(QStringLiteral("stderr.txt")));
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splitting "a\nb\n" gives a third, empty piece after the last newline; dropping empties
        // makes that two lines, and blank lines are not counted either.
        if (!line.isEmpty()) {
            lines.push_back(line.toStdString());
        }
    }
    return lines;
}

}  // namespace rupina::platform::test_support
