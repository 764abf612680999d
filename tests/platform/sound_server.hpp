// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace rupina::platform::test_support {

// A PulseAudio server of the test's own, with one null sink, which the test
// may kill and start again. While it lives the process's PULSE_SERVER names
// it, so the sound commands and the listener both go there.
class PrivateSoundServer {
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Starts the server (again) on the same socket and waits until it
    // answers; empty when it does, otherwise why not.
    std::string start();
    // Kills it without warning, as a crash would.
    void kill();

    // The monitor of its null sink, for a SinkListener.
    static QString monitor() { return QStringLiteral("nullsink.monitor"); }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

}  // namespace rupina::platform::test_support
