// SPDX-License-Identifier: MIT
#pragma once

// One run of the real game: the rupinahp binary started in a scratch
// directory of its own (where it looks for game.mp3 and seikou.mp3), with the
// fake browser and the tripwires behind it first on PATH, and their own logs. The directory, the
// process and anything it left are gone when the run is.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "desktop.hpp"

namespace rupina::e2e {

class GameRun {
public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool valid() const { return dir_.isValid(); }
    // The game's working directory; holds copies of the two sample tunes
    // until a test changes them.
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString dirPath() const { return dir_.path(); }
    QString browserLog() const { return dir_.filePath(QStringLiteral("browser.log")); }
    QString strayBrowserLog() const { return dir_.filePath(QStringLiteral("stray-browser.log")); }

    // Changed before start() to set up a hostile environment.
    QProcessEnvironment environment;
    // Given to the game on its command line.
    QStringList arguments;
    // Runs in the child between fork and exec (dropping privileges, say).
    std::function<void()> childSetup;

    // Runs a copy of the game placed in its own directory, for a game started
    // as another user who may not reach the build tree.
    bool useCopyOfBinary();

    // Starts the game and waits for its window; false when there is none in
    // `timeoutMs`.
    bool start(int timeoutMs = 20'000);
    // Starts the game without waiting for its window; false when the process
    // could not be started.
    bool launch();
    // Starts the game and waits for it to end by itself.
    bool startAndWait(int timeoutMs);

    qint64 pid() const { return process_.processId(); }
    WindowId window() const { return window_; }

    bool running() const { return process_.state() == QProcess::Running; }
    // Waits up to `timeoutMs` for the game to end.
    bool waitForExit(int timeoutMs);
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    int exitCode() const { return process_.exitCode(); }
    // Everything the game wrote on stderr so far, line by line.
    QStringList stderrLines();
    // The addresses the fake browser was asked to open.
    QStringList browserRequests() const;
    // Whatever else was started to open an address: the machine's own
    // launcher or a browser, each line the name it was started by and its
    // arguments. A game must never get here.
    QStringList strayBrowserRequests() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    // What comes before the game's own arguments: the game itself, when a
    // program such as Wine runs it.
    QStringList leadingArguments_;
    WindowId window_ = 0;
    QByteArray stderr_;
};

// Where the tests keep what they need from the source tree and the build.
// The game they play is the build's rupinahp, or the command line in
// RUPINA_E2E_GAME where that is set ("wine build/windows/rupinahp.exe" plays
// the Windows game under Wine); gameBinary() is the game's file, its last
// word. RUPINA_E2E_GAME_FOLDER, where set, is the folder the game is started
// in, with the tunes it already holds (an unpacked zip, an install folder).
QStringList gameCommand();
QString gameBinary();
QString sourcePath(const QString& relative);

}  // namespace rupina::e2e
