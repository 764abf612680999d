// The sound commands on Qt Multimedia for real: broken files, and what the
// sound server's null sink actually hears.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <string>
#include <vector>

#include "event_loop.hpp"
#include "rupina/platform/qt_mci.hpp"
#include "sink_listener.hpp"
#include "sound_files.hpp"

namespace rupina::platform {
namespace {

using test_support::measure;
using test_support::ScratchDir;
using test_support::spinFor;
using test_support::spinUntil;
using test_support::spinUntilSteady;
using test_support::StderrCapture;
using Names = std::vector<std::string>;

// The background tune opens with a second of A (440 Hz) and goes on in E
// (660 Hz), so a listener can tell its beginning from its middle; the
// success tune is a high A (880 Hz) throughout.
class QtMciOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        const std::string game =
            test_support::makeTune(scratch.file("game.mp3"), {{1, 440}, {9, 660}});
        ASSERT_EQ(game, "");
        const std::string seikou = test_support::makeTune(scratch.file("seikou.mp3"), {{10, 880}});
        ASSERT_EQ(seikou, "");
    }

    QByteArray gameBytes() const {
        QFile file(scratch.file("game.mp3"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScratchDir scratch;
};

// Bytes that look nothing like a tune, made the same way every run.
QByteArray noise(int size) {
    QByteArray bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST_F(QtMciOnQt, BrokenTunesFailQuietlyAndTheNextCommandWorks) {
    struct Broken {
        const char* what;
        QByteArray bytes;
        std::size_t lines;  // what it may cost on stderr
    };
    const std::vector<Broken> cases = {
        {"noise", noise(4000), 1},
        {"a text file", QByteArray("ルピナ is water, not music\n").repeated(100), 1},
        // The start of a real tune decodes and plays; it just ends early.
        {"a tune cut short", gameBytes().left(3000), 0},
        {"a tune cut mid-frame", gameBytes().left(417 * 3 + 100), 0},
    };
    for (const Broken& broken : cases) {
        SCOPED_TRACE(broken.what);
        QtMci mci;
        mci.sendMci(R"(play "game.mp3")");
        ASSERT_TRUE(test_support::writeBytes(scratch.file("seikou.mp3"), broken.bytes));
        {
            const StderrCapture err;
            mci.sendMci(R"(play "seikou.mp3")");
            // The broken one stops by itself (fails, or ends after a few tries
            // to play what little there is); the tune plays on.
            EXPECT_TRUE(spinUntilSteady([&] { return mci.playingSounds() == Names{"game.mp3"}; }));
            auto lines = err.lines();
            // With no sound server at all, Qt says so once per program, the
            // first time a sound is opened: that failure's own one line.
            const auto noServer =
                std::erase(lines, "PulseAudioService: pa_context_connect() failed");
            EXPECT_LE(noServer, 1U);
            EXPECT_EQ(lines.size(), broken.lines);
        }
        mci.sendMci(R"(close "seikou.mp3")");
        mci.waitUntilIdle();
        ASSERT_EQ(test_support::makeTune(scratch.file("seikou.mp3"), {{10, 880}}), "");
        mci.sendMci(R"(play "seikou.mp3")");
        EXPECT_EQ(mci.playingSounds(), (Names{"game.mp3", "seikou.mp3"}));
        spinFor(300);
        EXPECT_EQ(mci.playingSounds(), (Names{"game.mp3", "seikou.mp3"}));
    }
}

TEST_F(QtMciOnQt, ManyQuickRestartsEndWithTheTunePlaying) {
    // Two restarts in quick succession, and then some: every close and play
    // is carried out, in order, and the last play stands. Opening files this
    // fast now and then locks the media backend up for good; the sound
    // thread is then replaced, with its one line, and the tune still plays.
    QtMci mci;
    const StderrCapture err;
    for (int i = 0; i < 20; ++i) {
        mci.sendMci(R"(close "game.mp3")");
        mci.sendMci(R"(play "game.mp3")");
    }
    EXPECT_TRUE(spinUntil([&] { return mci.playingSounds() == Names{"game.mp3"}; }, 20000));
    spinFor(300);
    EXPECT_EQ(mci.playingSounds(), (Names{"game.mp3"}));
    const auto lines = err.lines();
    EXPECT_LE(lines.size(), 1U);
    for (const auto& line : lines) {
        EXPECT_EQ(line, "rupina: the sound thread stopped answering; a new one takes over");
    }
}

TEST_F(QtMciOnQt, TheNullSinkHearsPlayAndCloseAsTheGameMeansThem) {
    test_support::SinkListener ear(qEnvironmentVariable("RUPINA_SINK_MONITOR"));
    if (!ear.problem().empty()) {
        if (test_support::servicesRequired()) {
            FAIL() << "no sound server to listen to: " << ear.problem();
        }
        GTEST_SKIP() << "no sound server to listen to: " << ear.problem();
    }
    QtMci mci;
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

    // The win: the music closes and the success tune alone is heard.
    mci.sendMci(R"(close "game.mp3")");
    mci.sendMci(R"(play "seikou.mp3")");
    ASSERT_TRUE(ear.awaitPitch(880)) << "the success tune is not heard";
    const auto win = measure(ear.listen(500));
    EXPECT_GT(win.rms, test_support::loudRms);
    EXPECT_LT(win.at440 + win.at660, win.at880 / 20) << "the background music is still heard";

    mci.sendMci(R"(close "seikou.mp3")");
    EXPECT_TRUE(ear.awaitSilence(500)) << "the success tune goes on after close";
}

}  // namespace
}  // namespace rupina::platform
