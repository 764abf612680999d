// SPDX-License-Identifier: MIT
#include "game_run.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rupina::e2e {

namespace {

constexpr QFileDevice::Permissions kEveryoneRuns =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kEveryoneWrites =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

}  // namespace

QStringList gameCommand() {
    // Another build of the game, the Windows one under Wine say, is played
    // by naming its command line here.
    const QStringList given = QProcess::splitCommand(qEnvironmentVariable("RUPINA_E2E_GAME"));
    if (!given.isEmpty()) return given;
    return {QStringLiteral(RUPINA_GAME_BINARY)};
}
QString gameBinary() {
    return gameCommand().constLast();
}
QString sourcePath(const QString& relative) {
    return QStringLiteral(RUPINA_SOURCE_DIR "/") + relative;
}

GameRun::GameRun() : environment(QProcessEnvironment::systemEnvironment()) {
    // A game as a player has it (an unpacked download, an installed copy) is
    // started in its own folder, beside the tunes that came with it.
    const QString playerFolder = qEnvironmentVariable("RUPINA_E2E_GAME_FOLDER");
    if (playerFolder.isEmpty()) {
        for (const char* tune : {"game.mp3", "seikou.mp3"}) {
            const QString name = QString::fromLatin1(tune);
            QFile::copy(sourcePath(QStringLiteral("assets/sounds/") + name), dir_.filePath(name));
        }
    }
    // The fake browser only writes down the address it was given; the
    // tripwires under the desktop's own launchers' names write down that
    // something went past it. They are copied next to the game, where a game
    // started as another user, who may not reach the source tree, still
    // finds them first on PATH, and so never the machine's own xdg-open.
    const QString tools = dir_.filePath(QStringLiteral("tools"));
    QDir().mkdir(tools);
    const QDir fakes(sourcePath(QStringLiteral("tests/tools")));
    for (const QString& name : fakes.entryList(QDir::Files)) {
        QFile::copy(fakes.filePath(name), tools + u'/' + name);
        QFile::setPermissions(tools + u'/' + name, kEveryoneRuns);
    }
    QFile::setPermissions(tools, kEveryoneRuns);
    for (const QString& log : {browserLog(), strayBrowserLog()}) {
        QFile file(log);
        file.open(QIODevice::WriteOnly);
        file.setPermissions(kEveryoneWrites);
    }
    environment.insert(QStringLiteral("PATH"),
                       tools + u':' + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("BROWSER"), tools + QStringLiteral("/stray-browser"));
    environment.insert(QStringLiteral("RUPINA_BROWSER_LOG"), browserLog());
    environment.insert(QStringLiteral("RUPINA_STRAY_BROWSER_LOG"), strayBrowserLog());
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process_.setWorkingDirectory(playerFolder.isEmpty() ? dir_.path() : playerFolder);
    const QStringList command = gameCommand();
    process_.setProgram(command.constFirst());
    leadingArguments_ = command.mid(1);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
}

GameRun::~GameRun() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool GameRun::useCopyOfBinary() {
    const QString copy = dir_.filePath(QFileInfo(gameBinary()).fileName());
    if (!QFile::copy(gameBinary(), copy)) return false;
    QFile::setPermissions(copy, kEveryoneRuns);
    if (leadingArguments_.isEmpty()) {
        process_.setProgram(copy);
    } else {
        leadingArguments_.last() = copy;
    }
    return true;
}

bool GameRun::startAndWait(int timeoutMs) {
    return launch() && waitForExit(timeoutMs);
}

bool GameRun::launch() {
    process_.setProcessEnvironment(environment);
    process_.setArguments(leadingArguments_ + arguments);
    if (childSetup) process_.setChildProcessModifier(childSetup);
    process_.start();
    return process_.waitForStarted(10'000);
}

bool GameRun::start(int timeoutMs) {
    if (!launch()) return false;
    const auto found = waitForWindow(pid(), QStringLiteral("rupina"), timeoutMs);
    window_ = found.value_or(0);
    return found.has_value();
}

bool GameRun::waitForExit(int timeoutMs) {
    if (process_.state() == QProcess::NotRunning) return true;
    return process_.waitForFinished(timeoutMs);
}

QStringList GameRun::stderrLines() {
    stderr_ += process_.readAllStandardError();
    return QString::fromUtf8(stderr_).split(u'\n', Qt::SkipEmptyParts);
}

namespace {

QStringList linesOf(const QString& path) {
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

QStringList GameRun::browserRequests() const {
    return linesOf(browserLog());
}

QStringList GameRun::strayBrowserRequests() const {
    return linesOf(strayBrowserLog());
}

}  // namespace rupina::e2e
