// SPDX-License-Identifier: MIT
// The sound commands through PulseAudio for real: what the null sink hears,
// and what happens without a sound server, or when it goes away mid-tune.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "event_loop.hpp"
#include "rupina/platform/mp3_mci.hpp"
#include "rupina/platform/testing/sound_seam.hpp"
#include "sink_listener.hpp"
#include "sound_files.hpp"
#include "sound_server.hpp"

namespace rupina::platform {
namespace {

using rupina::testing::loudRms;
using rupina::testing::measure;
using rupina::testing::SinkListener;
using test_support::ScratchDir;
using test_support::spinUntil;
using test_support::spinUntilSteady;
using test_support::StderrCapture;
using Names = std::vector<std::string>;

// The background tune opens with a second of A (440 Hz) and goes on in E
// (660 Hz), so a listener can tell its beginning from its middle; the
// success tune is a high A (880 Hz) throughout.
class Mp3MciOnPulse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        ASSERT_EQ(test_support::makeTune(scratch.file("game.mp3"), {{1, 440}, {9, 660}}), "");
        ASSERT_EQ(test_support::makeTune(scratch.file("seikou.mp3"), {{10, 880}}), "");
    }

    // Skips, or fails where the services are required, when nothing can be heard.
    static bool listening(const SinkListener& ear) {
        if (ear.problem().empty()) {
            return true;
        }
        if (test_support::servicesRequired()) {
            ADD_FAILURE() << "no sound server to listen to: " << ear.problem();
        }
        return false;
    }

    ScratchDir scratch;
};

TEST_F(Mp3MciOnPulse, TheNullSinkHearsPlayAndCloseAsTheGameMeansThem) {
    SinkListener ear(qEnvironmentVariable("RUPINA_SINK_MONITOR"));
    if (!listening(ear)) {
        GTEST_SKIP() << ear.problem();
    }
    const StderrCapture err;
    seam::WatchedMp3Mci mci;
    ASSERT_TRUE(ear.awaitSilence(300)) << "the sink is not silent before anything plays";

    // The background music starts with its opening A and plays on into E.
    mci.sendMci(R"(play "game.mp3")");
    EXPECT_TRUE(ear.awaitPitch(440)) << "play is not heard";
    EXPECT_TRUE(ear.awaitPitch(660)) << "the music does not play on";

    // Played again while it plays: back to its opening A.
    mci.sendMci(R"(play "game.mp3")");
    EXPECT_TRUE(ear.awaitPitch(440)) << "play does not start the music over";

    // Closed: silence.
    mci.sendMci(R"(close "game.mp3")");
    EXPECT_TRUE(ear.awaitSilence(500)) << "the music goes on after close";

    // Closed and played again: from the beginning once more.
    mci.sendMci(R"(play "game.mp3")");
    EXPECT_TRUE(ear.awaitPitch(440)) << "play after close is not heard from the start";

    // Both at once: the success tune joins the music.
    mci.sendMci(R"(play "seikou.mp3")");
    ASSERT_TRUE(spinUntil([&] {
        const auto both = measure(ear.listen(200));
        return both.at880 > 1000 && both.at440 + both.at660 > 1000;
    })) << "the two tunes are not heard together";
    mci.sendMci(R"(close "seikou.mp3")");

    // The win: the music closes and the success tune alone is heard.
    mci.sendMci(R"(close "game.mp3")");
    mci.sendMci(R"(play "seikou.mp3")");
    ASSERT_TRUE(ear.awaitPitch(880)) << "the success tune is not heard";
    const auto win = measure(ear.listen(500));
    EXPECT_GT(win.rms, loudRms);
    EXPECT_LT(win.at440 + win.at660, win.at880 / 20) << "the background music is still heard";

    mci.sendMci(R"(close "seikou.mp3")");
    EXPECT_TRUE(ear.awaitSilence(500)) << "the success tune goes on after close";
    EXPECT_TRUE(err.lines().empty());
}

TEST_F(Mp3MciOnPulse, ATuneCutShortPlaysWhatThereIsAndEnds) {
    SinkListener ear(qEnvironmentVariable("RUPINA_SINK_MONITOR"));
    if (!listening(ear)) {
        GTEST_SKIP() << ear.problem();
    }
    QFile whole(scratch.file("seikou.mp3"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // About a third of a second of the high A, less than the output buffers.
    ASSERT_TRUE(test_support::writeBytes(scratch.file("cut.mp3"), whole.read(6000)));
    const StderrCapture err;
    seam::WatchedMp3Mci mci;
    mci.sendMci(R"(play "cut.mp3")");
    EXPECT_TRUE(ear.awaitPitch(880)) << "what there is of the tune is not heard";
    EXPECT_TRUE(spinUntil([&] { return seam::playingSounds(mci).empty(); }))
        << "the cut tune never ends";
    EXPECT_TRUE(ear.awaitSilence(300));
    EXPECT_TRUE(err.lines().empty());
}

// How many streams play into the server's sinks, or -1 if pactl cannot say.
int sinkInputs() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) {
        return -1;
    }
    return static_cast<int>(pactl.readAllStandardOutput().count('\n'));
}

// Hundreds of restarts in quick succession, most of them before the server
// has answered for the stream before: each silences the one before for good
// (a callback that came late to a closed stream once crashed a player here),
// one tune plays at the end, and the player is as good as new afterwards.
TEST_F(Mp3MciOnPulse, ManyQuickRestartsLeaveOneTunePlayingAndThePlayerWhole) {
    SinkListener ear(qEnvironmentVariable("RUPINA_SINK_MONITOR"));
    if (!listening(ear)) {
        GTEST_SKIP() << ear.problem();
    }
    const StderrCapture err;
    seam::WatchedMp3Mci mci;
    for (int i = 0; i < 300; ++i) {
        mci.sendMci(R"(close "game.mp3")");
        mci.sendMci(R"(play "game.mp3")");
        if (i % 3 == 0) {
            QThread::msleep(static_cast<unsigned long>(i % 7));
        }
    }
    ASSERT_TRUE(seam::waitUntilIdle(mci));
    EXPECT_EQ(seam::playingSounds(mci), (Names{"game.mp3"}));
    // The server, swamped with streams, may take a moment to catch up, and
    // what the ear hears then comes in bursts: only that the tune sounds.
    EXPECT_TRUE(spinUntil([&] { return measure(ear.listen(100)).rms > loudRms; }))
        << "nothing is heard after the restarts";
    mci.sendMci(R"(close "game.mp3")");
    EXPECT_TRUE(ear.awaitSilence(500)) << "the music goes on after close";

    // Nor are streams left behind on the server, where hundreds of them
    // would at last make it refuse new ones.
    EXPECT_TRUE(spinUntil([] { return sinkInputs() == 0; })) << sinkInputs() << " left";

    mci.sendMci(R"(play "game.mp3")");
    EXPECT_TRUE(ear.awaitPitch(440)) << "play after the restarts is not heard from the start";
    mci.sendMci(R"(close "game.mp3")");
    EXPECT_TRUE(ear.awaitSilence(500));
    EXPECT_TRUE(err.lines().empty());
}

// What pactl prints for the arguments; empty when it cannot say.
QString pactlSays(const QStringList& arguments) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

// The music's buffer lets the server sleep: the sink runs with a latency of
// a good part of a second, not the few milliseconds a badly chosen buffer
// brings, which wake the server thousands of times a second. PulseAudio
// says so as its sink's configured latency. PipeWire's PulseAudio server
// says 0 there, and runs its graph in quanta of its own: what the music's
// buffer sets is the latency it gives the music's node ("node.latency",
// frames/rate), which is how often the graph wakes for it.
TEST_F(Mp3MciOnPulse, TheMusicLetsTheServerRunItsSinkWithALongLatency) {
    if (qEnvironmentVariable("RUPINA_SINK_MONITOR").isEmpty()) {
        if (test_support::servicesRequired()) {
            FAIL() << "no sound server (RUPINA_SINK_MONITOR is not set)";
        }
        GTEST_SKIP() << "no sound server (RUPINA_SINK_MONITOR is not set)";
    }
    const QString server = pactlSays({QStringLiteral("info")});
    ASSERT_FALSE(server.isEmpty()) << "pactl info fails";
    seam::WatchedMp3Mci mci;
    mci.sendMci(R"(play "game.mp3")");
    ASSERT_TRUE(spinUntil([&] { return seam::playingSounds(mci) == Names{"game.mp3"}; }));
    QThread::msleep(500);
    if (server.contains(QStringLiteral("on PipeWire"))) {
        const QString inputs = pactlSays({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        const auto latency =
            QRegularExpression(QStringLiteral("node\\.latency = \"(\\d+)/(\\d+)\"")).match(inputs);
        ASSERT_TRUE(latency.hasMatch()) << inputs.toStdString();
        const double seconds =
            latency.captured(1).toDouble() / std::max(1.0, latency.captured(2).toDouble());
        EXPECT_GE(seconds, 0.1) << inputs.toStdString();
    } else {
        const QString sinks = pactlSays({QStringLiteral("list"), QStringLiteral("sinks")});
        const auto configured =
            QRegularExpression(QStringLiteral("configured (\\d+) usec")).match(sinks);
        ASSERT_TRUE(configured.hasMatch()) << sinks.toStdString();
        EXPECT_GE(configured.captured(1).toLongLong(), 100000) << sinks.toStdString();
    }
    mci.sendMci(R"(close "game.mp3")");
}

// With no sound server, each command still returns and costs nothing but one
// line for the missing server; what is wrong with a file is still said.
TEST_F(Mp3MciOnPulse, WithoutAServerThereIsSilenceAndOneLine) {
    ASSERT_TRUE(test_support::writeBytes(scratch.file("noise.mp3"), QByteArray(4000, '\x5a')));
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    {
        const StderrCapture err;
        seam::WatchedMp3Mci mci;
        for (int i = 0; i < 3; ++i) {
            mci.sendMci(R"(play "game.mp3")");
            mci.sendMci(R"(play "seikou.mp3")");
            mci.sendMci(R"(close "seikou.mp3")");
        }
        mci.sendMci(R"(play "noise.mp3")");
        EXPECT_TRUE(spinUntilSteady([&] { return seam::playingSounds(mci).empty(); }));
        const auto lines = err.lines();
        ASSERT_EQ(lines.size(), 2U);
        EXPECT_TRUE(lines[0].starts_with("rupina: no sound server")) << lines[0];
        EXPECT_TRUE(lines[1].starts_with("rupina: cannot play noise.mp3: ")) << lines[1];
    }
    qputenv("PULSE_SERVER", previous);
}

// The player's libraries are opened when the first tune plays; one that
// lacks a function the player needs costs silence and one line, for the
// output once, for the decoder once per play, and nothing else goes wrong.
TEST_F(Mp3MciOnPulse, ALibraryWithoutWhatThePlayerNeedsCostsSilenceAndOneLine) {
    struct Case {
        const char* standIn;
        Names lines;
    };
    const std::vector<Case> cases = {
        {"pulse", {"rupina: no sound: libpulse.so.0 has no pa_context_connect"}},
        {"mpg123",
         {"rupina: cannot play game.mp3: no MP3 decoder (libmpg123.so.0 has no mpg123_close)",
          "rupina: cannot play seikou.mp3: no MP3 decoder (libmpg123.so.0 has no "
          "mpg123_close)"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.standIn);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("LD_LIBRARY_PATH"),
            QStringLiteral(RUPINA_STAND_IN_FOLDERS "/stand-in-") + QLatin1String(each.standIn));
        probe.setProcessEnvironment(environment);
        probe.setWorkingDirectory(scratch.path());
        probe.start(QStringLiteral(RUPINA_MISSING_LIBRARY_PROBE), {});
        ASSERT_TRUE(probe.waitForFinished(30000)) << "the player hangs";
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0) << "something played, or the sound thread hung";
        Names lines;
        for (const QByteArray& line : probe.readAllStandardError().split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(line.toStdString());
            }
        }
        EXPECT_EQ(lines, each.lines);
    }
}

// A server that takes the connection and never says a word: the commands
// still return at once, and after a few seconds the player gives up on it
// with one line.
TEST_F(Mp3MciOnPulse, AServerThatNeverAnswersIsGivenUpWithOneLine) {
    const QTemporaryDir dir;  // not a ScratchDir: the tunes stay where they are
    const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("mute")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(),
                static_cast<std::size_t>(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 8), 0);  // and never accepted
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + socketPath);
    {
        const StderrCapture err;
        seam::WatchedMp3Mci mci;
        mci.sendMci(R"(play "game.mp3")");
        mci.sendMci(R"(play "seikou.mp3")");
        ASSERT_TRUE(seam::waitUntilIdle(mci)) << "the sound thread waits on the server";
        EXPECT_TRUE(spinUntil([&] { return seam::playingSounds(mci).empty(); }, 15000));
        const auto lines = err.lines();
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(lines[0], "rupina: no sound server (it does not answer); silence");
    }
    qputenv("PULSE_SERVER", previous);
    ::close(listener);
}

TEST_F(Mp3MciOnPulse, AServerThatDiesMidTuneCostsOneLineAndTheNextPlayWorksOnceItIsBack) {
    test_support::PrivateSoundServer server;
    const std::string problem = server.start();
    if (!problem.empty()) {
        if (test_support::servicesRequired()) {
            FAIL() << "no private sound server: " << problem;
        }
        GTEST_SKIP() << "no private sound server: " << problem;
    }
    const StderrCapture err;
    seam::WatchedMp3Mci mci;
    {
        SinkListener ear(test_support::PrivateSoundServer::monitor());
        ASSERT_TRUE(listening(ear));
        mci.sendMci(R"(play "game.mp3")");
        ASSERT_TRUE(ear.awaitPitch(440)) << "play is not heard";
        server.kill();
    }
    // Gone: silence, and one line however many tunes went silent.
    mci.sendMci(R"(play "seikou.mp3")");
    EXPECT_TRUE(spinUntilSteady([&] { return seam::playingSounds(mci).empty(); }));
    ASSERT_EQ(err.lines().size(), 1U);
    EXPECT_TRUE(err.lines()[0].starts_with("rupina: the sound server went away")) << err.lines()[0];
    // Closing what played while the server was there is no error.
    mci.sendMci(R"(close "game.mp3")");
    mci.sendMci(R"(close "seikou.mp3")");
    ASSERT_TRUE(seam::waitUntilIdle(mci));

    // Back: the next play is heard, from the beginning, and close silences it.
    ASSERT_EQ(server.start(), "");
    SinkListener ear(test_support::PrivateSoundServer::monitor());
    ASSERT_TRUE(listening(ear));
    mci.sendMci(R"(play "game.mp3")");
    EXPECT_TRUE(ear.awaitPitch(440)) << "play after the server came back is not heard";
    EXPECT_EQ(seam::playingSounds(mci), (Names{"game.mp3"}));
    mci.sendMci(R"(close "game.mp3")");
    EXPECT_TRUE(ear.awaitSilence(500)) << "close after the server came back does not silence";
    EXPECT_EQ(err.lines().size(), 1U);
}

}  // namespace
}  // namespace rupina::platform
