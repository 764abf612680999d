// The sound commands as the game sends them, on a recording player: what is
// opened, started from the beginning and released, and in what order.
#include "rupina/platform/qt_mci.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "event_loop.hpp"
#include "sound_files.hpp"

namespace rupina::platform {
namespace {

using test_support::ScratchDir;
using test_support::spinUntil;
using test_support::StderrCapture;
using Log = std::vector<std::string>;

// Writes down what the deck does with its players, naming each file by its
// path below the scratch directory. Players are made and driven on the sound
// thread while the test reads the log on its own, hence the lock.
class PlayerRecorder {
public:
    explicit PlayerRecorder(QString root) : root_(std::move(root)) {}

    SoundOpener opener() {
        return [this](const QString& path, SoundFailure failed) -> std::unique_ptr<SoundPlayer> {
            const std::string name = QDir(root_).relativeFilePath(path).toStdString();
            note("open " + name);
            const std::scoped_lock lock(mutex_);
            failures_[name] = std::move(failed);
            return std::make_unique<Player>(*this, name);
        };
    }

    // The next start locks up until unlock(), as the media backend now and
    // then does while it opens a file.
    void lockUpNextStart() { lockNext_ = true; }
    void unlock() { unlocked_.release(); }

    Log log() const {
        const std::scoped_lock lock(mutex_);
        return log_;
    }

    // Makes the player of `name` complain as a broken file would, from
    // outside the sound thread as the media backend does.
    void fail(const std::string& name, const std::string& why) {
        SoundFailure failed;
        {
            const std::scoped_lock lock(mutex_);
            failed = failures_.at(name);
        }
        failed(why);
    }

private:
    class Player final : public SoundPlayer {
    public:
        Player(PlayerRecorder& recorder, std::string name)
            : recorder_(recorder), name_(std::move(name)) {}
        ~Player() override { recorder_.note("release " + name_); }
        void playFromStart() override {
            recorder_.note("start " + name_);
            started_ = true;
            if (recorder_.lockNext_.exchange(false)) {
                recorder_.unlocked_.acquire();
            }
        }
        bool playing() const override { return started_; }

    private:
        PlayerRecorder& recorder_;
        std::string name_;
        bool started_ = false;
    };

    void note(std::string entry) {
        const std::scoped_lock lock(mutex_);
        log_.push_back(std::move(entry));
    }

    QString root_;
    std::atomic<bool> lockNext_ = false;
    QSemaphore unlocked_;
    mutable std::mutex mutex_;
    Log log_;
    std::map<std::string, SoundFailure> failures_;
};

class QtMciRecorded : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        // The recorder never reads the files, but the commands only hand a
        // player what looks like a playable file.
        ASSERT_TRUE(test_support::writeBytes(scratch.file("game.mp3"), "game tune"));
        ASSERT_TRUE(test_support::writeBytes(scratch.file("seikou.mp3"), "success tune"));
    }

    // Sends the commands and waits until the sound thread has carried them out.
    Log send(std::initializer_list<std::string_view> commands) {
        for (const auto command : commands) {
            mci.sendMci(command);
        }
        mci.waitUntilIdle();
        return recorder.log();
    }

    ScratchDir scratch;
    PlayerRecorder recorder{scratch.path()};
    QtMci mci{recorder.opener()};
};

TEST_F(QtMciRecorded, TheFourCommandsOpenStartAndReleaseTheirOwnSound) {
    EXPECT_EQ(send({R"(play "game.mp3")"}), (Log{"open game.mp3", "start game.mp3"}));
    EXPECT_EQ(mci.playingSounds(), (Log{"game.mp3"}));
    EXPECT_EQ(send({R"(close "game.mp3")", R"(play "seikou.mp3")"}),
              (Log{"open game.mp3", "start game.mp3", "release game.mp3", "open seikou.mp3",
                   "start seikou.mp3"}));
    EXPECT_EQ(mci.playingSounds(), (Log{"seikou.mp3"}));
    EXPECT_EQ(send({R"(close "seikou.mp3")"}).back(), "release seikou.mp3");
    EXPECT_TRUE(mci.playingSounds().empty());
}

TEST_F(QtMciRecorded, PlayingAnOpenSoundStartsItAgainWithoutReopening) {
    EXPECT_EQ(send({R"(play "game.mp3")", R"(play "game.mp3")"}),
              (Log{"open game.mp3", "start game.mp3", "start game.mp3"}));
}

TEST_F(QtMciRecorded, AClosedSoundIsOpenedAfreshByTheNextPlay) {
    // The music loop's restart: close, then play from the beginning.
    EXPECT_EQ(send({R"(play "game.mp3")", R"(close "game.mp3")", R"(play "game.mp3")"}),
              (Log{"open game.mp3", "start game.mp3", "release game.mp3", "open game.mp3",
                   "start game.mp3"}));
}

TEST_F(QtMciRecorded, ClosingASoundThatIsNotOpenDoesNothing) {
    // Unloading always closes the success tune, played or not.
    const StderrCapture err;
    EXPECT_EQ(send({R"(close "seikou.mp3")", R"(play "game.mp3")", R"(close "seikou.mp3")",
                    R"(close "game.mp3")", R"(close "game.mp3")"}),
              (Log{"open game.mp3", "start game.mp3", "release game.mp3"}));
    EXPECT_TRUE(err.lines().empty());
}

TEST_F(QtMciRecorded, GoingAwayReleasesEveryOpenSound) {
    {
        QtMci scoped{recorder.opener()};
        scoped.sendMci(R"(play "game.mp3")");
        scoped.sendMci(R"(play "seikou.mp3")");
    }
    Log released = recorder.log();
    std::erase_if(released, [](const std::string& e) { return !e.starts_with("release"); });
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (Log{"release game.mp3", "release seikou.mp3"}));
}

TEST_F(QtMciRecorded, NamesAreResolvedInTheDirectoryCurrentWhenTheCommandIsSent) {
    ASSERT_TRUE(QDir(scratch.path()).mkdir("other"));
    ASSERT_TRUE(test_support::writeBytes(scratch.file("other/game.mp3"), "another tune"));

    mci.sendMci(R"(play "game.mp3")");
    // Moving on at once must not change which file that command meant.
    ASSERT_TRUE(QDir::setCurrent(scratch.file("other")));
    EXPECT_EQ(send({}), (Log{"open game.mp3", "start game.mp3"}));

    // The same name in another directory is another file.
    EXPECT_EQ(send({R"(play "game.mp3")"}),
              (Log{"open game.mp3", "start game.mp3", "release game.mp3", "open other/game.mp3",
                   "start other/game.mp3"}));

    // And where there is no such file, the one playing plays on.
    ASSERT_TRUE(QDir(scratch.path()).mkdir("empty"));
    ASSERT_TRUE(QDir::setCurrent(scratch.file("empty")));
    const StderrCapture err;
    EXPECT_EQ(send({R"(play "game.mp3")"}).size(), 5U);
    EXPECT_EQ(mci.playingSounds(), (Log{"game.mp3"}));
    EXPECT_EQ(err.lines().size(), 1U);
}

TEST_F(QtMciRecorded, APlayerThatFailsIsReleasedWithOneLineAndCanBeOpenedAgain) {
    send({R"(play "game.mp3")", R"(play "seikou.mp3")"});
    {
        const StderrCapture err;
        // Broken files tend to complain more than once.
        recorder.fail("game.mp3", "could not decode");
        recorder.fail("game.mp3", "internal data stream error");
        ASSERT_TRUE(spinUntil([&] { return mci.playingSounds() == Log{"seikou.mp3"}; }));
        mci.waitUntilIdle();
        EXPECT_EQ(err.lines(), (Log{"rupina: cannot play game.mp3: could not decode"}));
    }
    EXPECT_EQ(send({R"(play "game.mp3")"}),
              (Log{"open game.mp3", "start game.mp3", "open seikou.mp3", "start seikou.mp3",
                   "release game.mp3", "open game.mp3", "start game.mp3"}));
}

TEST_F(QtMciRecorded, AFailureReportedAfterCloseTouchesNothingElse) {
    send({R"(play "game.mp3")", R"(close "game.mp3")", R"(play "seikou.mp3")"});
    const StderrCapture err;
    recorder.fail("game.mp3", "too late");
    mci.waitUntilIdle();
    EXPECT_EQ(mci.playingSounds(), (Log{"seikou.mp3"}));
    EXPECT_TRUE(err.lines().empty());
}

TEST_F(QtMciRecorded, ASoundThreadThatLocksUpIsReplacedAndNoCommandIsLost) {
    using namespace std::chrono_literals;
    QtMci quick{recorder.opener(), 200ms};
    recorder.lockUpNextStart();
    const StderrCapture err;
    quick.sendMci(R"(play "game.mp3")");
    quick.sendMci(R"(play "seikou.mp3")");
    // The first thread hangs in the first start; a second one carries out
    // both commands again.
    EXPECT_TRUE(test_support::spinUntil([&] { return recorder.log().size() == 6; }));
    test_support::spinFor(300);  // and no third one
    EXPECT_EQ(recorder.log(), (Log{"open game.mp3", "start game.mp3", "open game.mp3",
                                   "start game.mp3", "open seikou.mp3", "start seikou.mp3"}));
    EXPECT_EQ(quick.playingSounds(), (Log{"game.mp3", "seikou.mp3"}));
    EXPECT_EQ(err.lines(),
              (Log{"rupina: the sound thread stopped answering; a new one takes over"}));

    // Woken again, the old thread closes what it had started and carries out
    // nothing more: no second success tune, no music playing unheard of.
    recorder.unlock();
    EXPECT_TRUE(test_support::spinUntil([&] { return recorder.log().size() == 7; }));
    test_support::spinFor(200);
    EXPECT_EQ(recorder.log().size(), 7U);
    EXPECT_EQ(recorder.log().back(), "release game.mp3");
    EXPECT_EQ(quick.playingSounds(), (Log{"game.mp3", "seikou.mp3"}));

    // Later commands go to the new thread.
    quick.sendMci(R"(close "seikou.mp3")");
    EXPECT_TRUE(quick.waitUntilIdle());
    EXPECT_EQ(recorder.log().back(), "release seikou.mp3");
}

TEST_F(QtMciRecorded, GoingAwayDoesNotWaitForALockedUpThread) {
    using namespace std::chrono_literals;
    std::optional<QtMci> stuck;
    stuck.emplace(recorder.opener(), 1h);  // never replaced in this test
    recorder.lockUpNextStart();
    stuck->sendMci(R"(play "game.mp3")");
    ASSERT_TRUE(test_support::spinUntil([&] { return recorder.log().size() == 2; }));

    const auto start = std::chrono::steady_clock::now();
    stuck.reset();
    // The bound only tells a short wait from a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);

    // Once free again, the thread left behind still lets its sound go. It
    // writes to this test's recorder, so the test waits for that before the
    // recorder goes away.
    recorder.unlock();
    EXPECT_TRUE(
        test_support::spinUntil([&] { return recorder.log().back() == "release game.mp3"; }));
}

// A command or a file the game cannot use: nothing is opened, nothing that
// plays is disturbed, at most one line is written, and the next good command
// works.
struct BadInput {
    const char* what;
    std::string command;
    std::function<bool(const ScratchDir&)> prepare;  // spoils seikou.mp3, say
    std::size_t lines;
};

bool leaveAlone(const ScratchDir&) {
    return true;
}

bool removeSeikou(const ScratchDir& dir) {
    return QFile::remove(dir.file("seikou.mp3"));
}

std::vector<BadInput> badInputs() {
    using namespace std::string_literals;
    std::vector<BadInput> cases = {
        {"another verb", R"(stop "seikou.mp3")", leaveAlone, 1},
        {"verb in capitals", R"(PLAY "seikou.mp3")", leaveAlone, 1},
        {"no quotes", "play seikou.mp3", leaveAlone, 1},
        {"unterminated quote", R"(play "seikou.mp3)", leaveAlone, 1},
        {"text after the quote", R"(play "seikou.mp3" wait)", leaveAlone, 1},
        {"empty name", R"(play "")", leaveAlone, 1},
        {"parent directory", R"(play "../seikou.mp3")", leaveAlone, 1},
        {"absolute path", R"(play "/etc/passwd")", leaveAlone, 1},
        {"subdirectory", R"(play "sub/seikou.mp3")", leaveAlone, 1},
        {"backslash path", R"(play "..\seikou.mp3")", leaveAlone, 1},
        {"a newline in the command", "play \"seikou.mp3\"\nplay \"x\"", leaveAlone, 1},
        {"a nul in the name", "play \"seikou\0.mp3\""s, leaveAlone, 1},
        {"missing file", R"(play "seikou.mp3")", removeSeikou, 1},
        {"empty file", R"(play "seikou.mp3")",
         [](const ScratchDir& dir) { return test_support::writeBytes(dir.file("seikou.mp3"), {}); },
         1},
        {"directory of that name", R"(play "seikou.mp3")",
         [](const ScratchDir& dir) {
             return removeSeikou(dir) && QDir(dir.path()).mkdir("seikou.mp3");
         },
         1},
        {"named pipe of that name", R"(play "seikou.mp3")",
         [](const ScratchDir& dir) {
             return removeSeikou(dir) && test_support::makeFifo(dir.file("seikou.mp3"));
         },
         1},
        {"closing a sound never opened", R"(close "seikou.mp3")", leaveAlone, 0},
    };
    if (::geteuid() != 0) {  // the superuser reads whatever the bits say
        cases.push_back({"unreadable file", R"(play "seikou.mp3")",
                         [](const ScratchDir& dir) {
                             return QFile::setPermissions(dir.file("seikou.mp3"), {});
                         },
                         1});
    }
    return cases;
}

TEST(QtMciBadInput, ChangesNothingAndTheNextCommandWorks) {
    for (const BadInput& bad : badInputs()) {
        SCOPED_TRACE(bad.what);
        const ScratchDir dir;
        ASSERT_TRUE(test_support::writeBytes(dir.file("game.mp3"), "game tune"));
        ASSERT_TRUE(test_support::writeBytes(dir.file("seikou.mp3"), "success tune"));
        PlayerRecorder recorder{dir.path()};
        QtMci mci{recorder.opener()};
        mci.sendMci(R"(play "game.mp3")");
        mci.waitUntilIdle();
        ASSERT_TRUE(bad.prepare(dir));

        {
            const StderrCapture err;
            mci.sendMci(bad.command);
            mci.waitUntilIdle();
            EXPECT_EQ(err.lines().size(), bad.lines);
        }
        EXPECT_EQ(recorder.log(), (Log{"open game.mp3", "start game.mp3"}));
        EXPECT_EQ(mci.playingSounds(), (Log{"game.mp3"}));

        // Put a good success tune back and it plays.
        QFile::setPermissions(dir.file("seikou.mp3"), QFile::ReadOwner | QFile::WriteOwner);
        QDir(dir.file("seikou.mp3")).removeRecursively();
        QFile::remove(dir.file("seikou.mp3"));
        ASSERT_TRUE(test_support::writeBytes(dir.file("seikou.mp3"), "success tune"));
        mci.sendMci(R"(play "seikou.mp3")");
        mci.waitUntilIdle();
        EXPECT_EQ(recorder.log(),
                  (Log{"open game.mp3", "start game.mp3", "open seikou.mp3", "start seikou.mp3"}));
        EXPECT_EQ(mci.playingSounds(), (Log{"game.mp3", "seikou.mp3"}));
    }
}

}  // namespace
}  // namespace rupina::platform
