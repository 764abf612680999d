// SPDX-License-Identifier: MIT
// A desktop that lacks what the game would like: no sound server, a sound
// server with no audio device, no browser, no Japanese font, no font at all.
// Whatever is missing, the whole game plays on, never stops answering, and
// says at most one line about it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>

#include "game_run.hpp"
#include "scenario.hpp"
#include "services.hpp"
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

}  // namespace
}  // namespace rupina::e2e
