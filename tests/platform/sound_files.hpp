// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "services_required.hpp"
#include "write_file.hpp"

namespace rupina::platform::test_support {

// A fresh directory that is the current directory for as long as it lives;
// the sound commands resolve their names against it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir dir_;
};

// One stretch of a test tune: a sine of `hz` lasting `seconds`.
struct Tone {
    double seconds;
    int hz;
};

// Writes an MP3 made of the given tones, one after another, with sox. Returns
// an empty string on success, otherwise what went wrong.
std::string makeTune(const QString& path, const std::vector<Tone>& tones);

// Small files that look like sound files but are not playable.
using rupina::testing::writeBytes;
bool makeFifo(const QString& path);

// Everything written to stderr while it lives goes to a file, where the
// test can count the lines.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    QTemporaryDir dir_;
    int savedFd_ = -1;
    int captureFd_ = -1;
};

// Whether the tests must fail, not skip, when a service they need is absent.
using ::rupina::testing::servicesRequired;

}  // namespace rupina::platform::test_support
