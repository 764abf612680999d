// SPDX-License-Identifier: MIT
// A desktop that lacks what the game would like: no sound server, a sound
// server with no audio device, no browser, no Japanese font, no font at all,
// a session bus that never answers. Whatever is missing, the whole game plays
// on, never stops answering, and says at most one line about it. And a
// desktop that turns on the game: another program destroys its window, or
// the screen has too few colours to show it.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "ends_in_one_line.hpp"
#include "game_run.hpp"
#include "scenario.hpp"
#include "services.hpp"
#include "sink_listener.hpp"
#include "stall_watch.hpp"

namespace rupina::e2e {
namespace {

// A PulseAudio server with nothing to play on: it takes connections, but
// has no sink at all. It is a second server beside the one the tests play
// on, and perhaps a third beside the desktop's: kept off every session bus
// but one of its own, it takes no name there that another server holds.
class SinklessServer {
public:
    explicit SinklessServer(const QString& dir) : socket_(dir + QStringLiteral("/native")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        env.insert(QStringLiteral("HOME"), dir);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + dir + QStringLiteral("/no-bus"));
        env.remove(QStringLiteral("DISPLAY"));
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.setStandardOutputFile(QProcess::nullDevice());
        // pulseaudio, or PipeWire's own where the machine's sound is PipeWire's.
        server_.start(QStringLiteral(RUPINA_SOUND_SERVER), {socket_});
        server_.waitForStarted(5000);
    }
    ~SinklessServer() {
        server_.kill();
        server_.waitForFinished(5000);
    }
    // Waits until the server takes connections.
    bool ready() {
        for (int i = 0; i < 300 && server_.state() == QProcess::Running; ++i) {
            QProcess info;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PULSE_SERVER"), address());
            info.setProcessEnvironment(env);
            info.start(QStringLiteral("pactl"),
                       {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
            if (info.waitForFinished(5000) && info.exitCode() == 0) {
                sinks_ = QString::fromUtf8(info.readAllStandardOutput()).trimmed();
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }
    QString address() const { return QStringLiteral("unix:") + socket_; }
    const QString& sinks() const { return sinks_; }

private:
    QString socket_;
    QString sinks_;
    QProcess server_;
};

// A session bus that takes every connection and never says a word: a socket
// that listens and is never read. The kernel takes the connections on its
// behalf, and what is written to them waits there unanswered.
class DeafSessionBus {
public:
    explicit DeafSessionBus(const QString& path) : path_(QFile::encodeName(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        if (fd_ < 0 || path_.size() >= static_cast<qsizetype>(sizeof where.sun_path)) return;
        std::memcpy(where.sun_path, path_.constData(), static_cast<std::size_t>(path_.size()));
        listening_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0 &&
                     ::listen(fd_, 64) == 0;
    }
    ~DeafSessionBus() {
        if (fd_ >= 0) ::close(fd_);
    }
    DeafSessionBus(const DeafSessionBus&) = delete;
    DeafSessionBus& operator=(const DeafSessionBus&) = delete;

    bool listening() const { return listening_; }
    QString address() const { return QStringLiteral("unix:path=") + QFile::decodeName(path_); }

private:
    QByteArray path_;
    int fd_ = -1;
    bool listening_ = false;
};

// Writes a fontconfig configuration whose only font directory is `fonts`.
bool fontconfigWith(GameRun& game, const QString& fonts) {
    const QString config = game.file(QStringLiteral("fonts.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(
        QStringLiteral("<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                       "<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n</fontconfig>\n")
            .arg(fonts, game.file(QStringLiteral("fontcache")))
            .toUtf8());
    game.environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    return QDir().mkpath(fonts);
}

// Where this machine keeps a face, as fontconfig finds it; empty when it has
// no face of that family (fc-match would name a stand-in instead).
QString fileOfFace(const QString& family) {
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("--format=%{family[0]}\n%{file}"), family});
    if (!match.waitForFinished(10'000) || match.exitCode() != 0) return {};
    const QStringList found = QString::fromUtf8(match.readAllStandardOutput()).split(u'\n');
    return found.size() == 2 && found[0] == family ? found[1] : QString();
}

struct Surroundings {
    const char* name;
    // Makes the game's surroundings hostile; `keep` holds whatever must live
    // as long as the game does.
    std::function<void(GameRun& game, std::shared_ptr<void>& keep)> arrange;
    PlayOptions options{};
    // Checked once the game has closed.
    std::function<void(GameRun& game)> afterwards{};
};

void PrintTo(const Surroundings& s, std::ostream* out) {
    *out << s.name;
}

const Surroundings kSurroundings[] = {
    {"NoSoundServer",
     [](GameRun& game, std::shared_ptr<void>&) {
         game.environment.insert(QStringLiteral("PULSE_SERVER"),
                                 QStringLiteral("unix:") + game.file(QStringLiteral("no-server")));
     }},
    {"SoundServerWithNoAudioDevice",
     [](GameRun& game, std::shared_ptr<void>& keep) {
         const QString dir = game.file(QStringLiteral("pulse"));
         ASSERT_TRUE(QDir().mkdir(dir));
         auto server = std::make_shared<SinklessServer>(dir);
         ASSERT_TRUE(server->ready()) << "the sinkless PulseAudio did not start";
         ASSERT_EQ(server->sinks(), QString()) << "it has a sink after all";
         game.environment.insert(QStringLiteral("PULSE_SERVER"), server->address());
         keep = server;
     }},
    {"NoBrowser",
     [](GameRun& game, std::shared_ptr<void>&) {
         // Nothing at all on PATH: no xdg-open, no browser of any kind.
         const QString empty = game.file(QStringLiteral("empty-path"));
         ASSERT_TRUE(QDir().mkdir(empty));
         game.environment.insert(QStringLiteral("PATH"), empty);
         game.environment.remove(QStringLiteral("BROWSER"));
     },
     {},
     [](GameRun& game) { EXPECT_EQ(game.browserRequests(), QStringList{}); }},
    {"NoJapaneseFont",
     [](GameRun& game, std::shared_ptr<void>&) {
         const QString fonts = game.file(QStringLiteral("fonts"));
         ASSERT_TRUE(fontconfigWith(game, fonts));
         const QString latin = fileOfFace(QStringLiteral("DejaVu Sans"));
         ASSERT_FALSE(latin.isEmpty()) << "no DejaVu Sans (fonts-dejavu-core) for fc-match";
         ASSERT_TRUE(QFile::copy(latin, fonts + QLatin1Char('/') + QFileInfo(latin).fileName()));
     }},
    {"NoFontAtAll",
     [](GameRun& game, std::shared_ptr<void>&) {
         ASSERT_TRUE(fontconfigWith(game, game.file(QStringLiteral("fonts"))));
     }},
    // Qt's accessibility asks the bus who listens as the buttons get their
    // captions, and would wait on it with no window on screen.
    {"SessionBusThatNeverAnswers",
     [](GameRun& game, std::shared_ptr<void>& keep) {
         auto bus = std::make_shared<DeafSessionBus>(game.file(QStringLiteral("deaf-bus")));
         ASSERT_TRUE(bus->listening()) << "the deaf bus's socket could not be made";
         game.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
         keep = bus;
     },
     {},
     [](GameRun& game) {
         const QStringList lines = game.stderrLines();
         EXPECT_EQ(lines.filter(QStringLiteral("session bus")).size(), 1)
             << lines.join(u'\n').toStdString();
     }},
};

class HostileDesktop : public ::testing::TestWithParam<Surroundings> {};

TEST_P(HostileDesktop, TheWholeGamePlaysOn) {
    RUPINA_NEED_DISPLAY();
    const Surroundings& surroundings = GetParam();
    GameRun game;
    ASSERT_TRUE(game.valid());
    std::shared_ptr<void> keep;
    surroundings.arrange(game, keep);
    if (HasFatalFailure()) return;

    StallWatch stalls;
    ASSERT_TRUE(stalls.connected());
    ASSERT_TRUE(game.start()) << game.stderrLines().join(u'\n').toStdString();
    expectOnlyOneLineNotes(playWholeGame(game, stalls, surroundings.options).stderrLines);
    if (surroundings.afterwards) surroundings.afterwards(game);
}

INSTANTIATE_TEST_SUITE_P(Desktop, HostileDesktop, ::testing::ValuesIn(kSurroundings),
                         [](const auto& info) { return std::string(info.param.name); });

// Another X client destroys the game's window behind its back, as `xdotool
// windowclose` does: the game ends as after a close, its music stopped and
// the process gone, rather than playing on with no window to close.
TEST(HostileWindowSystem, AWindowDestroyedByAnotherProgramEndsTheGameAsAClose) {
    RUPINA_NEED_DISPLAY();
    testing::SinkListener ear(qEnvironmentVariable("RUPINA_SINK_MONITOR"));
    if (!ear.problem().empty()) {
        if (servicesRequired()) FAIL() << ear.problem();
        GTEST_SKIP() << ear.problem();
    }
    GameRun game;
    ASSERT_TRUE(game.valid());
    ASSERT_TRUE(game.start()) << game.stderrLines().join(u'\n').toStdString();
    const QDeadlineTimer musicDeadline(5000);
    bool heard = false;
    while (!heard && !musicDeadline.hasExpired()) {
        QThread::msleep(100);
        const std::int64_t now = ear.recordedMs();
        heard = now > 500 && ear.rms(now - 500, now) > kHeard;
    }
    ASSERT_TRUE(heard) << "no music before the window went";

    ASSERT_TRUE(xdotool({QStringLiteral("windowclose"), QString::number(game.window())}));
    const bool exited = game.waitForExit(RUPINA_EXIT_LIMIT_MS);
    EXPECT_TRUE(exited) << "still running " << RUPINA_EXIT_LIMIT_MS
                        << " ms after its window was destroyed";
    if (!exited) return;
    const std::int64_t exitedMs = ear.nowMs();
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0) << game.stderrLines().join(u'\n').toStdString();
    expectOnlyOneLineNotes(game.stderrLines());
    ASSERT_TRUE(ear.recordUntil(exitedMs + 1000));
    EXPECT_LT(ear.rms(exitedMs + 300, exitedMs + 1000), kSilence) << "the music played on";
}

// An X server of the test's own, on a screen of 256 colours.
class EightBitScreen {
public:
    explicit EightBitScreen(const QString& dir) {
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.setStandardOutputFile(dir + QStringLiteral("/xvfb.log"));
        // Xvfb writes its display's number to the descriptor it is told,
        // here a file the test reads back.
        const QString numberFile = dir + QStringLiteral("/display");
        server_.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x8 -nolisten tcp "
                                      "-noreset 3>\"$1\""),
                       QStringLiteral("sh"), numberFile});
        for (int i = 0; i < 200 && server_.state() != QProcess::NotRunning; ++i) {
            QFile file(numberFile);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray number = file.readAll().trimmed();
                if (!number.isEmpty()) {
                    display_ = QStringLiteral(":") + QString::fromLatin1(number);
                    return;
                }
            }
            QThread::msleep(25);
        }
    }
    ~EightBitScreen() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(5000);
    }
    EightBitScreen(const EightBitScreen&) = delete;
    EightBitScreen& operator=(const EightBitScreen&) = delete;

    // Empty when the server did not come up.
    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// Qt cannot draw a window on a screen of 256 colours: every paint fails, and
// says so on stderr many times a second. The game says why in one line and
// ends, rather than showing a black window with its music going.
TEST(HostileWindowSystem, AScreenOf256ColoursCostsOneLine) {
    GameRun game;
    ASSERT_TRUE(game.valid());
    const EightBitScreen screen(game.dirPath());
    ASSERT_FALSE(screen.display().isEmpty()) << "the 8-bit Xvfb did not start";
    game.environment.insert(QStringLiteral("DISPLAY"), screen.display());
    game.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QString line;
    ASSERT_TRUE(endsInOneLine(game, line));
    EXPECT_TRUE(line.contains(u"colours")) << line.toStdString();
}

}  // namespace
}  // namespace rupina::e2e
