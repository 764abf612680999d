// SPDX-License-Identifier: MIT
#include "sound_server.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QThread>

namespace rupina::platform::test_support {

// Runs a throwaway sound server on a socket in a scratch directory and points this process's
// PULSE_SERVER at it. The constructor saves the old value before replacing it, start() launches
// the server and polls until it answers, and kill() ends it so that start() can run again on the
// same socket. The destructor stops the server first, then restores the variable.
PrivateSoundServer::PrivateSoundServer()
    : previous_(qgetenv("PULSE_SERVER")), hadPrevious_(qEnvironmentVariableIsSet("PULSE_SERVER")) {
    if (dir_.isValid()) {
        QDir(dir_.path()).mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PULSE_SERVER",
                "unix:" + QFile::encodeName(dir_.filePath(QStringLiteral("native"))));
    }
}

PrivateSoundServer::~PrivateSoundServer() {
    kill();
    // The flag tells a variable that was set but empty from one that was not set; qgetenv gives an
    // empty array for both.
    if (hadPrevious_) {
        qputenv("PULSE_SERVER", previous_);
    } else {
        qunsetenv("PULSE_SERVER");
    }
}

std::string PrivateSoundServer::start() {
    if (!dir_.isValid()) {
        return "no scratch directory";
    }
    // Its own runtime directory and home, and no desktop bus or display to
    // find, so that it is nobody's sound server but the test's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The constructor set this for clients; the server itself must not inherit it.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("HOME"), dir_.path());
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // Append keeps the output of earlier runs when the server is started again.
    server_.setStandardOutputFile(dir_.filePath(QStringLiteral("server.log")), QIODevice::Append);
    // pulseaudio, or PipeWire's own PulseAudio server where the machine's
    // sound is PipeWire's; killing the script kills the whole server.
    server_.start(QStringLiteral(RUPINA_SOUND_SERVER),
                  {dir_.filePath(QStringLiteral("native")), QStringLiteral("nullsink")});
    if (!server_.waitForStarted(5000)) {
        return "the sound server did not start: " + server_.errorString().toStdString();
    }
    const QDeadlineTimer deadline(15000);
    // The deadline is checked only between probes, so one begun just before 15 s can stretch the
    // wait to about 20 s.
    while (!deadline.hasExpired()) {
        QProcess info;
        // pactl inherits this process's environment, not the server's, so PULSE_SERVER leads it to
        // the socket.
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        if (info.waitForFinished(5000) && info.exitCode() == 0) {
            return {};
        }
        if (server_.state() == QProcess::NotRunning) {
            return "the sound server stopped at once (see its log)";
        }
        QThread::msleep(50);
    }
    return "the sound server does not answer";
}

void PrivateSoundServer::kill() {
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        // Waiting lets the QProcess reach NotRunning, which it must before it can be started
        // again.
        server_.waitForFinished(5000);
    }
}

}  // namespace rupina::platform::test_support
