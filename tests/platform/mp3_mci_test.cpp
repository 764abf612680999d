// SPDX-License-Identifier: MIT
// The sound commands as the game sends them, decoded for real and heard by a
// recording output: which tune starts and stops, in what order, and what the
// output is given to play from its first samples on.
#include "rupina/platform/mp3_mci.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crafted_tunes.hpp"
#include "decoded_length.hpp"
#include "rupina/platform/mp3_decoder.hpp"
#include "rupina/platform/testing/sound_seam.hpp"
#include "sink_listener.hpp"
#include "sound_files.hpp"

namespace rupina::platform {
namespace {

using test_support::ScratchDir;
using test_support::StderrCapture;
using Log = std::vector<std::string>;
using State = OutputStream::State;

// Writes down what it is asked to play and lets the test listen to what a
// stream would play next. Streams are made and dropped on the sound thread
// while the test reads on its own, hence the lock.
class RecordingOutput final : public SoundOutput {
public:
    class Stream;
    struct Record {
        std::mutex mutex;
        Log log;
        std::map<std::string, Stream*> live;
    };

    class Stream final : public OutputStream {
    public:
        Stream(std::shared_ptr<Record> record, std::string name, std::unique_ptr<PcmSource> source)
            : record_(std::move(record)), name_(std::move(name)), source_(std::move(source)) {
            const std::scoped_lock lock(record_->mutex);
            record_->log.push_back("start " + name_);
            record_->live[name_] = this;
        }
        ~Stream() override {
            const std::scoped_lock lock(record_->mutex);
            record_->log.push_back("stop " + name_);
            record_->live.erase(name_);
        }
        State state() const override { return state_; }

        // Under the record's lock.
        std::atomic<State> state_{State::playing};
        PcmSource& source() { return *source_; }

    private:
        std::shared_ptr<Record> record_;
        std::string name_;
        std::unique_ptr<PcmSource> source_;
    };

    explicit RecordingOutput(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    std::unique_ptr<OutputStream> start(std::string_view name,
                                        std::unique_ptr<PcmSource> source) override {
        return std::make_unique<Stream>(record_, std::string(name), std::move(source));
    }

private:
    std::shared_ptr<Record> record_;
};

class Mp3MciRecorded : public ::testing::Test {
protected:
    // The background tune opens with a second of A (440 Hz) and goes on in E
    // (660 Hz), so its beginning can be told from its middle; the success
    // tune is a high A (880 Hz) throughout.
    static void SetUpTestSuite() {
        tunes_ = new ScratchDir;
        ASSERT_EQ(test_support::makeTune(tunes_->file("game.mp3"), {{1, 440}, {2, 660}}), "");
        ASSERT_EQ(test_support::makeTune(tunes_->file("seikou.mp3"), {{2, 880}}), "");
    }
    static void TearDownTestSuite() {
        delete tunes_;
        tunes_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        for (const char* name : {"game.mp3", "seikou.mp3"}) {
            ASSERT_TRUE(QFile::copy(tunes_->file(QString::fromLatin1(name)),
                                    scratch.file(QString::fromLatin1(name))));
        }
    }

    // Sends the commands and waits until the sound thread has carried them out.
    Log send(std::initializer_list<std::string_view> commands) {
        for (const auto command : commands) {
            mci.sendMci(command);
        }
        EXPECT_TRUE(seam::waitUntilIdle(mci));
        const std::scoped_lock lock(record->mutex);
        return record->log;
    }

    // The pitch of what the stream under `name` plays next, over `ms`.
    int pitchNext(const std::string& name, int ms) {
        const std::scoped_lock lock(record->mutex);
        const auto found = record->live.find(name);
        if (found == record->live.end()) {
            return 0;
        }
        PcmSource& source = found->second->source();
        const PcmFormat format = source.format();
        std::vector<std::int16_t> frames(
            static_cast<std::size_t>(format.rate * ms / 1000 * format.channels));
        const std::size_t got = source.read(std::as_writable_bytes(std::span(frames)));
        std::vector<std::int16_t> left;
        for (std::size_t i = 0; i < got / 2; i += static_cast<std::size_t>(format.channels)) {
            left.push_back(frames[i]);
        }
        const auto heard = rupina::testing::measure(left, format.rate);
        return heard.rms > rupina::testing::loudRms ? heard.loudestPitch() : 0;
    }

    void setState(const std::string& name, State state) {
        const std::scoped_lock lock(record->mutex);
        record->live.at(name)->state_ = state;
    }

    static ScratchDir* tunes_;
    ScratchDir scratch;
    std::shared_ptr<RecordingOutput::Record> record = std::make_shared<RecordingOutput::Record>();
    seam::WatchedMp3Mci mci{std::make_unique<RecordingOutput>(record)};
};

ScratchDir* Mp3MciRecorded::tunes_ = nullptr;

TEST_F(Mp3MciRecorded, TheFourCommandsStartAndStopTheirOwnSound) {
    EXPECT_EQ(send({R"(play "game.mp3")"}), (Log{"start game.mp3"}));
    EXPECT_EQ(seam::playingSounds(mci), (Log{"game.mp3"}));
    EXPECT_EQ(send({R"(close "game.mp3")", R"(play "seikou.mp3")"}),
              (Log{"start game.mp3", "stop game.mp3", "start seikou.mp3"}));
    EXPECT_EQ(seam::playingSounds(mci), (Log{"seikou.mp3"}));
    EXPECT_EQ(pitchNext("seikou.mp3", 200), 880);
    EXPECT_EQ(send({R"(close "seikou.mp3")"}).back(), "stop seikou.mp3");
    EXPECT_TRUE(seam::playingSounds(mci).empty());
}

TEST_F(Mp3MciRecorded, PlayStartsTheTuneFromItsBeginningWhateverItWasDoing) {
    send({R"(play "game.mp3")"});
    EXPECT_EQ(pitchNext("game.mp3", 500), 440);
    EXPECT_EQ(pitchNext("game.mp3", 500), 440);
    EXPECT_EQ(pitchNext("game.mp3", 500), 660) << "the tune does not go on";

    // Played again in its middle: silenced, and back to its opening A.
    EXPECT_EQ(send({R"(play "game.mp3")"}),
              (Log{"start game.mp3", "stop game.mp3", "start game.mp3"}));
    EXPECT_EQ(pitchNext("game.mp3", 500), 440);

    // Played again after it ended.
    setState("game.mp3", State::ended);
    EXPECT_TRUE(seam::playingSounds(mci).empty());
    send({R"(play "game.mp3")"});
    EXPECT_EQ(pitchNext("game.mp3", 500), 440);
    EXPECT_EQ(seam::playingSounds(mci), (Log{"game.mp3"}));

    // And the music loop's way, closed and played again.
    EXPECT_EQ(pitchNext("game.mp3", 500), 440);
    EXPECT_EQ(pitchNext("game.mp3", 500), 660);
    send({R"(close "game.mp3")", R"(play "game.mp3")"});
    EXPECT_EQ(pitchNext("game.mp3", 500), 440);
}

TEST_F(Mp3MciRecorded, BothTunesPlayAtOnceEachOnItsOwn) {
    EXPECT_EQ(send({R"(play "game.mp3")", R"(play "seikou.mp3")"}),
              (Log{"start game.mp3", "start seikou.mp3"}));
    EXPECT_EQ(seam::playingSounds(mci), (Log{"game.mp3", "seikou.mp3"}));
    EXPECT_EQ(pitchNext("game.mp3", 300), 440);
    EXPECT_EQ(pitchNext("seikou.mp3", 300), 880);
    // A failed or ended one no longer counts as playing; the other plays on.
    setState("game.mp3", State::failed);
    EXPECT_EQ(seam::playingSounds(mci), (Log{"seikou.mp3"}));
}

TEST_F(Mp3MciRecorded, ClosingASoundThatIsNotOpenDoesNothing) {
    // Unloading always closes the success tune, played or not.
    const StderrCapture err;
    for (const auto command :
         {R"(close "seikou.mp3")", R"(play "game.mp3")", R"(close "seikou.mp3")",
          R"(close "game.mp3")", R"(close "game.mp3")"}) {
        send({command});
    }
    EXPECT_EQ(send({}), (Log{"start game.mp3", "stop game.mp3"}));
    EXPECT_TRUE(err.lines().empty());
}

TEST_F(Mp3MciRecorded, GoingAwayStopsEverySound) {
    {
        seam::WatchedMp3Mci scoped{std::make_unique<RecordingOutput>(record)};
        scoped.sendMci(R"(play "game.mp3")");
        scoped.sendMci(R"(play "seikou.mp3")");
        ASSERT_TRUE(seam::waitUntilIdle(scoped));
    }
    const std::scoped_lock lock(record->mutex);
    Log stopped = record->log;
    std::erase_if(stopped, [](const std::string& e) { return !e.starts_with("stop"); });
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(stopped, (Log{"stop game.mp3", "stop seikou.mp3"}));
    EXPECT_TRUE(record->live.empty());
}

// An output that holds the sound thread in its first start() until the test
// lets it go, so that the commands sent meanwhile wait in the queue.
class HeldOutput final : public SoundOutput {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        bool reached = false;
        void let() {
            {
                const std::scoped_lock lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
        bool awaitReached() {
            std::unique_lock lock(mutex);
            return opened.wait_for(lock, std::chrono::seconds(10), [this] { return reached; });
        }
    };
    HeldOutput(std::shared_ptr<RecordingOutput::Record> record, std::shared_ptr<Gate> gate)
        : recording_(std::move(record)), gate_(std::move(gate)) {}

    std::unique_ptr<OutputStream> start(std::string_view name,
                                        std::unique_ptr<PcmSource> source) override {
        {
            std::unique_lock lock(gate_->mutex);
            gate_->reached = true;
            gate_->opened.notify_all();
            gate_->opened.wait(lock, [this] { return gate_->open; });
        }
        return recording_.start(name, std::move(source));
    }

private:
    RecordingOutput recording_;
    std::shared_ptr<Gate> gate_;
};

TEST_F(Mp3MciRecorded, ACommandForANameReplacesTheOneStillWaiting) {
    struct Case {
        const char* what;
        std::vector<std::string_view> queued;  // while the sound thread is busy with game.mp3
        Log after;                             // what is carried out once it is free
        std::size_t lines = 0;
        bool removeGame = false;
    };
    const std::vector<Case> cases = {
        {"the same play many times starts the tune once",
         {R"(play "seikou.mp3")", R"(play "seikou.mp3")", R"(play "seikou.mp3")",
          R"(play "seikou.mp3")"},
         {"start seikou.mp3"}},
        {"a close drops the play before it", {R"(play "seikou.mp3")", R"(close "seikou.mp3")"}, {}},
        {"the music loop's close and play restart the tune once",
         {R"(close "game.mp3")", R"(play "game.mp3")", R"(close "game.mp3")", R"(play "game.mp3")"},
         {"stop game.mp3", "start game.mp3"}},
        {"a close then a play that fails still silences",
         {R"(close "game.mp3")", R"(play "game.mp3")"},
         {"stop game.mp3"},
         1,
         true},
        {"a name keeps its place in the queue",
         {R"(close "game.mp3")", R"(play "seikou.mp3")", R"(play "game.mp3")"},
         {"stop game.mp3", "start game.mp3", "start seikou.mp3"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto seen = std::make_shared<RecordingOutput::Record>();
        const auto gate = std::make_shared<HeldOutput::Gate>();
        seam::WatchedMp3Mci held{std::make_unique<HeldOutput>(seen, gate)};
        held.sendMci(R"(play "game.mp3")");
        ASSERT_TRUE(gate->awaitReached());
        if (each.removeGame) {
            ASSERT_TRUE(QFile::rename(scratch.file("game.mp3"), scratch.file("kept.mp3")));
        }
        {
            const StderrCapture err;
            for (const auto command : each.queued) {
                held.sendMci(command);
            }
            gate->let();
            ASSERT_TRUE(seam::waitUntilIdle(held));
            EXPECT_EQ(err.lines().size(), each.lines);
        }
        if (each.removeGame) {
            ASSERT_TRUE(QFile::rename(scratch.file("kept.mp3"), scratch.file("game.mp3")));
        }
        Log expected{"start game.mp3"};
        expected.insert(expected.end(), each.after.begin(), each.after.end());
        const std::scoped_lock lock(seen->mutex);
        EXPECT_EQ(seen->log, expected);
    }
}

TEST_F(Mp3MciRecorded, GoingAwayDropsTheCommandsStillWaiting) {
    const auto gate = std::make_shared<HeldOutput::Gate>();
    auto held = std::make_unique<seam::WatchedMp3Mci>(std::make_unique<HeldOutput>(record, gate));
    held->sendMci(R"(play "game.mp3")");
    ASSERT_TRUE(gate->awaitReached());
    for (int i = 0; i < 1000; ++i) {
        held->sendMci(R"(close "seikou.mp3")");
        held->sendMci(R"(play "seikou.mp3")");
    }
    std::thread goingAway([&held] { held.reset(); });
    // Time for the player to drop its queue; the sound thread is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    gate->let();
    goingAway.join();
    const std::scoped_lock lock(record->mutex);
    EXPECT_EQ(record->log, (Log{"start game.mp3", "stop game.mp3"}));
}

TEST_F(Mp3MciRecorded, NamesAreResolvedInTheDirectoryCurrentWhenTheCommandIsSent) {
    ASSERT_TRUE(QDir(scratch.path()).mkdir("other"));
    // In the other directory game.mp3 is the success tune.
    ASSERT_TRUE(QFile::copy(scratch.file("seikou.mp3"), scratch.file("other/game.mp3")));

    mci.sendMci(R"(play "game.mp3")");
    // Moving on at once must not change which file that command meant.
    ASSERT_TRUE(QDir::setCurrent(scratch.file("other")));
    send({});
    EXPECT_EQ(pitchNext("game.mp3", 300), 440);

    send({R"(play "game.mp3")"});
    EXPECT_EQ(pitchNext("game.mp3", 300), 880);

    // And where there is no such file, the one playing plays on.
    ASSERT_TRUE(QDir(scratch.path()).mkdir("empty"));
    ASSERT_TRUE(QDir::setCurrent(scratch.file("empty")));
    const StderrCapture err;
    EXPECT_EQ(send({R"(play "game.mp3")"}).size(), 3U);
    EXPECT_EQ(seam::playingSounds(mci), (Log{"game.mp3"}));
    EXPECT_EQ(err.lines(), (Log{"rupina: cannot play game.mp3: no such file"}));
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A command or a file the game cannot use: nothing new starts, what plays
// plays on, at most one line is written, `close` still silences what `play`
// started before, and the next good command works.
struct BadInput {
    const char* what;
    std::string command;
    std::function<bool(const ScratchDir&)> spoil;  // spoils seikou.mp3, say
    std::size_t lines;
    bool plays = false;  // the start of a real tune plays; it just ends early
    // How much of the good success tune the decoder still gets out of the
    // file, as a share of the good tune's decoded length.
    double heardAtLeast = 0;
    double heardAtMost = 1;
};

namespace crafted = rupina::testing::crafted;

crafted::Bytes stdBytes(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QByteArray qBytes(const crafted::Bytes& bytes) {
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

bool leaveAlone(const ScratchDir&) {
    return true;
}

bool removeSeikou(const ScratchDir& dir) {
    return QFile::remove(dir.file("seikou.mp3"));
}

bool writeSeikou(const ScratchDir& dir, const QByteArray& bytes) {
    return test_support::writeBytes(dir.file("seikou.mp3"), bytes);
}

// Spoils seikou.mp3 by making it anew out of its good bytes.
std::function<bool(const ScratchDir&)> remade(
    std::function<crafted::Bytes(const crafted::Bytes&)> how) {
    return [how = std::move(how)](const ScratchDir& dir) {
        return writeSeikou(dir, qBytes(how(stdBytes(bytesOf(dir.file("seikou.mp3"))))));
    };
}

// Enough frames of another stream to keep a decoder that skips them busy for
// seconds.
constexpr std::size_t foreignBytes = std::size_t{32} << 20;

std::vector<BadInput> badInputs() {
    const std::string playSeikou = R"(play "seikou.mp3")";
    std::vector<BadInput> cases = {
        // Every kind of command the parser refuses is in its own test; here
        // one of them shows that a refused command changes nothing.
        {"a command the parser refuses", R"(play "../seikou.mp3")", leaveAlone, 1},
        {"missing file", playSeikou, removeSeikou, 1},
        {"empty file", playSeikou, [](const ScratchDir& dir) { return writeSeikou(dir, {}); }, 1},
        {"random bytes", playSeikou,
         [](const ScratchDir& dir) { return writeSeikou(dir, qBytes(crafted::noise(100 * 1024))); },
         1},
        {"a text file", playSeikou,
         [](const ScratchDir& dir) {
             return writeSeikou(dir, QByteArray("ルピナ is water, not music\n").repeated(100));
         },
         1},
        {"a tune cut short", playSeikou,
         [](const ScratchDir& dir) {
             return writeSeikou(dir, bytesOf(dir.file("seikou.mp3")).left(3000));
         },
         0, true},
        {"a tune cut mid-frame", playSeikou,
         [](const ScratchDir& dir) {
             return writeSeikou(dir, bytesOf(dir.file("seikou.mp3")).left(417 * 3 + 100));
         },
         0, true},
        {"1 GiB of nothing", playSeikou,
         [](const ScratchDir& dir) {
             QFile file(dir.file("seikou.mp3"));
             return file.resize(0) && file.resize(qint64{1} << 30);
         },
         1},
        {"directory of that name", playSeikou,
         [](const ScratchDir& dir) {
             return removeSeikou(dir) && QDir(dir.path()).mkdir("seikou.mp3");
         },
         1},
        {"named pipe of that name", playSeikou,
         [](const ScratchDir& dir) {
             return removeSeikou(dir) && test_support::makeFifo(dir.file("seikou.mp3"));
         },
         1},
        {"closing a sound never opened", R"(close "nothing.mp3")", leaveAlone, 0},
        // Files that once held the sound thread for seconds, or made the
        // decoder write a line a frame: the tags are stepped over unread,
        // Layer II is no MP3, and a frame that does not fit is skipped.
        {"an ID3v2 tag of 100 000 text frames", playSeikou,
         [](const ScratchDir& dir) {
             return writeSeikou(dir, qBytes(crafted::manyTextFrames(
                                         stdBytes(bytesOf(dir.file("seikou.mp3"))), 100000)));
         },
         0, true, 1, 1},
        {"tag headers of 256 MiB each over a hole", playSeikou,
         [](const ScratchDir& dir) {
             const crafted::Bytes tune = stdBytes(bytesOf(dir.file("seikou.mp3")));
             return crafted::writeHugeTags(QFile::encodeName(dir.file("seikou.mp3")).toStdString(),
                                           tune, 4);
         },
         0, true, 1, 1},
        {"MPEG Layer II in joint stereo", playSeikou,
         [](const ScratchDir& dir) {
             return writeSeikou(dir, qBytes(crafted::layerTwoJointStereo(1000)));
         },
         1},
        {"one bit flipped in a frame header mid-tune", playSeikou,
         [](const ScratchDir& dir) {
             const crafted::Bytes tune = stdBytes(bytesOf(dir.file("seikou.mp3")));
             const auto flipped =
                 crafted::flipHeaderBit(tune, crafted::frameOffsets(tune).size() / 2, 10);
             return flipped && writeSeikou(dir, qBytes(*flipped));
         },
         0, true, 0.9},
        // A run of bytes that are no frame mid-tune is stepped over, as far
        // as a few disk blocks go; a file gone to garbage still ends.
        {"a zeroed 4 KiB disk block mid-tune", playSeikou, remade([](const crafted::Bytes& tune) {
             return crafted::writtenOver(tune, tune.size() / 2, 4096);
         }),
         0, true, 0.8},
        {"4 KiB of 0xff mid-tune", playSeikou, remade([](const crafted::Bytes& tune) {
             return crafted::writtenOver(tune, tune.size() / 2, 4096, '\xff');
         }),
         0, true, 0.8},
        {"64 KiB of zeros put in mid-tune", playSeikou, remade([](const crafted::Bytes& tune) {
             return crafted::insertedAt(tune, tune.size() / 2, crafted::Bytes(65536, '\0'));
         }),
         0, true, 0.95},
        {"the start of a tune, then 8 MiB of random bytes", playSeikou,
         remade([](const crafted::Bytes& tune) {
             return tune.substr(0, crafted::frameOffsets(tune).at(3)) +
                    crafted::noise(std::size_t{8} << 20);
         }),
         0, true, 0, 0.1},
        // Frames of another stream are skipped, and the tune plays on after
        // them, however many there are.
        {"32 MiB of MPEG 2.5 frames after the fourth frame", playSeikou,
         remade([](const crafted::Bytes& tune) {
             return crafted::framesInserted(tune, crafted::frameOffsets(tune).at(3),
                                            crafted::lowRateFrame(), foreignBytes);
         }),
         0, true, 0.99, 1.01},
        {"32 MiB of Layer II frames after the fourth frame", playSeikou,
         remade([](const crafted::Bytes& tune) {
             return crafted::framesInserted(tune, crafted::frameOffsets(tune).at(3),
                                            crafted::layerTwoJointStereo(1), foreignBytes);
         }),
         0, true, 0.99, 1.01},
        // A tune is the stream most of its frames belong to, not the first;
        // the decoder alone also gives the stray frames' few milliseconds.
        {"two MPEG 2.5 frames in front", playSeikou, remade([](const crafted::Bytes& tune) {
             return crafted::lowRateFrame() + crafted::lowRateFrame() + tune;
         }),
         0, true, 0.99, 1.03},
        {"three mono frames in front", playSeikou, remade([](const crafted::Bytes& tune) {
             return crafted::monoFrame() + crafted::monoFrame() + crafted::monoFrame() + tune;
         }),
         0, true, 0.99, 1.03},
        // Only an ID3v2.4 tag has a footer: the tune right after an older
        // tag plays whole, its gapless trim kept.
        {"an ID3v2.3 tag with the footer flag", playSeikou,
         remade([](const crafted::Bytes& tune) { return crafted::tagged(tune, 3, 0x10, 256); }), 0,
         true, 1, 1},
    };
    if (::geteuid() != 0) {  // the superuser reads whatever the bits say
        cases.push_back({"unreadable file", playSeikou,
                         [](const ScratchDir& dir) {
                             return QFile::setPermissions(dir.file("seikou.mp3"), {});
                         },
                         1});
    }
    return cases;
}

TEST_F(Mp3MciRecorded, BadInputChangesNothingAndCloseStillSilences) {
    const QByteArray goodSeikou = bytesOf(scratch.file("seikou.mp3"));
    const auto decoded = [](const QString& path) {
        return static_cast<double>(
            rupina::testing::decodedLength(QFile::encodeName(path).toStdString()).bytes);
    };
    const double goodBytes = decoded(scratch.file("seikou.mp3"));
    ASSERT_GT(goodBytes, 0);
    for (const BadInput& bad : badInputs()) {
        SCOPED_TRACE(bad.what);
        const ScratchDir dir;
        ASSERT_TRUE(
            test_support::writeBytes(dir.file("game.mp3"), bytesOf(tunes_->file("game.mp3"))));
        ASSERT_TRUE(test_support::writeBytes(dir.file("seikou.mp3"), goodSeikou));
        const auto seen = std::make_shared<RecordingOutput::Record>();
        seam::WatchedMp3Mci each{std::make_unique<RecordingOutput>(seen)};
        const auto log = [&] {
            const std::scoped_lock lock(seen->mutex);
            return seen->log;
        };
        each.sendMci(R"(play "game.mp3")");
        each.sendMci(R"(play "seikou.mp3")");
        ASSERT_TRUE(seam::waitUntilIdle(each));
        ASSERT_TRUE(bad.spoil(dir));
        {
            // The decoder on its own, start to end, says nothing either.
            const StderrCapture err;
            const double heard = decoded(dir.file("seikou.mp3")) / goodBytes;
            EXPECT_GE(heard, bad.heardAtLeast);
            EXPECT_LE(heard, bad.heardAtMost);
            EXPECT_LE(err.lines().size(), bad.lines);
        }

        {
            const StderrCapture err;
            each.sendMci(bad.command);
            // The bound only tells a hang from an answer.
            ASSERT_TRUE(seam::waitUntilIdle(each)) << "the sound thread is stuck";
            // What the tune has for the output, to its end: the decoder
            // says nothing about it either.
            std::vector<std::byte> buffer(65536);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < until) {
                const std::scoped_lock lock(seen->mutex);
                const auto found = seen->live.find("seikou.mp3");
                if (found == seen->live.end() || found->second->source().read(buffer) == 0) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(err.lines().size(), bad.lines);
        }
        const Log before{"start game.mp3", "start seikou.mp3"};
        Log expected = before;
        if (bad.plays) {
            expected.insert(expected.end(), {"stop seikou.mp3", "start seikou.mp3"});
        }
        EXPECT_EQ(log(), expected);
        EXPECT_EQ(seam::playingSounds(each), (Log{"game.mp3", "seikou.mp3"}));

        // What play started, close silences, bad file or not.
        each.sendMci(R"(close "seikou.mp3")");
        ASSERT_TRUE(seam::waitUntilIdle(each));
        EXPECT_EQ(log().back(), "stop seikou.mp3");
        EXPECT_EQ(seam::playingSounds(each), (Log{"game.mp3"}));

        // Put a good success tune back and it plays.
        QFile::setPermissions(dir.file("seikou.mp3"), QFile::ReadOwner | QFile::WriteOwner);
        QDir(dir.file("seikou.mp3")).removeRecursively();
        QFile::remove(dir.file("seikou.mp3"));
        ASSERT_TRUE(test_support::writeBytes(dir.file("seikou.mp3"), goodSeikou));
        each.sendMci(R"(play "seikou.mp3")");
        ASSERT_TRUE(seam::waitUntilIdle(each));
        EXPECT_EQ(log().back(), "start seikou.mp3");
        EXPECT_EQ(seam::playingSounds(each), (Log{"game.mp3", "seikou.mp3"}));
    }
}

// Whatever the sound thread is opening or decoding, the game's `close` and
// its exit are carried out at once: a file that took the decoder half a
// minute to open kept the music playing on over the success tune, and
// megabytes of frames of another stream to skip held the game's end.
TEST_F(Mp3MciRecorded, CloseAndGoingAwayDoNotWaitForATuneFile) {
    using Clock = std::chrono::steady_clock;
    // Generous: the slowest of these once took 30 s.
    constexpr auto bound = std::chrono::seconds(1);
    for (const BadInput& bad : badInputs()) {
        SCOPED_TRACE(bad.what);
        const ScratchDir dir;
        ASSERT_TRUE(QFile::copy(scratch.file("game.mp3"), dir.file("game.mp3")));
        ASSERT_TRUE(QFile::copy(scratch.file("seikou.mp3"), dir.file("seikou.mp3")));
        ASSERT_TRUE(bad.spoil(dir));
        const StderrCapture err;
        const auto seen = std::make_shared<RecordingOutput::Record>();
        const auto stopped = [&seen] {
            const std::scoped_lock lock(seen->mutex);
            return std::find(seen->log.begin(), seen->log.end(), "stop game.mp3") !=
                   seen->log.end();
        };
        auto each = std::make_unique<seam::WatchedMp3Mci>(std::make_unique<RecordingOutput>(seen));
        each->sendMci(R"(play "game.mp3")");
        ASSERT_TRUE(seam::waitUntilIdle(*each));

        // The win sequence the other way round: the music stops at once.
        const auto start = Clock::now();
        each->sendMci(bad.command);
        each->sendMci(R"(close "game.mp3")");
        while (!stopped() && Clock::now() - start < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_LT(Clock::now() - start, bound) << "close waited for the success tune";

        // And the game ends at once, with the sound thread well into the file.
        each->sendMci(R"(close "seikou.mp3")");
        each->sendMci(bad.command);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto exiting = Clock::now();
        each.reset();
        EXPECT_LT(Clock::now() - exiting, bound) << "going away waited for the success tune";
    }
}

// Every open of a tune file waits at each of its reads while the gate is
// shut, as it would on a slow disk, until the test opens the gate or the open
// is told to give up. One gate for the whole program: the hook is a plain
// function, and the sound thread may still be in it when a case ends, or
// when its player has gone.
struct OpenGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int reached = 0;  // reads that came to the gate
    int gaveUp = 0;   // reads let through because their open was to give up
};
OpenGate openGate;

void holdTheRead(const std::atomic<bool>& giveUp) {
    std::unique_lock lock(openGate.mutex);
    ++openGate.reached;
    openGate.changed.notify_all();
    // The flag is set without the gate's lock, so it is looked at often.
    while (!openGate.open && !giveUp.load()) {
        openGate.changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    if (!openGate.open) {
        ++openGate.gaveUp;
        openGate.changed.notify_all();
    }
}

// Shuts the gate on the opens of `player` for as long as it lives, and opens
// it again on the way out, so that a player that would wait for the open
// still goes away. The player's reads keep passing the open gate after.
class HeldOpens {
public:
    explicit HeldOpens(seam::WatchedMp3Mci& player) {
        {
            const std::scoped_lock lock(openGate.mutex);
            openGate.open = false;
            openGate.reached = 0;
            openGate.gaveUp = 0;
        }
        player.watch().setTuneReadHook(holdTheRead);
    }
    ~HeldOpens() { let(); }
    HeldOpens(const HeldOpens&) = delete;
    HeldOpens& operator=(const HeldOpens&) = delete;

    void let() {
        {
            const std::scoped_lock lock(openGate.mutex);
            openGate.open = true;
        }
        openGate.changed.notify_all();
    }
    // Whether `test` came true within `limit`.
    template <typename Test>
    static bool within(std::chrono::milliseconds limit, Test test) {
        std::unique_lock lock(openGate.mutex);
        return openGate.changed.wait_for(lock, limit, [&] { return test(openGate); });
    }
};

// An open in progress is overtaken by the game's `close` or its exit: what
// that close silences goes at once, a tune closed while it was opening never
// starts, and the play a close of another name overtook still comes after it.
TEST_F(Mp3MciRecorded, ACloseOrTheExitOvertakesAnOpenInProgress) {
    struct Case {
        const char* what;
        std::optional<std::string_view> command;  // none: the player goes away
        Log after;                                // the whole log, once all is done
        Log playing;
    };
    const std::vector<Case> cases = {
        {"a close of the tune being opened",
         R"(close "seikou.mp3")",
         {"start game.mp3"},
         {"game.mp3"}},
        {"a close of another tune",
         R"(close "game.mp3")",
         {"start game.mp3", "stop game.mp3", "start seikou.mp3"},
         {"seikou.mp3"}},
        {"the player going away", std::nullopt, {"start game.mp3", "stop game.mp3"}, {}},
    };
    using Clock = std::chrono::steady_clock;
    // Generous: the gate lets a read go within a millisecond of the flag.
    constexpr auto bound = std::chrono::milliseconds(1000);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto seen = std::make_shared<RecordingOutput::Record>();
        const auto log = [&seen] {
            const std::scoped_lock lock(seen->mutex);
            return seen->log;
        };
        auto player =
            std::make_unique<seam::WatchedMp3Mci>(std::make_unique<RecordingOutput>(seen));
        player->sendMci(R"(play "game.mp3")");
        ASSERT_TRUE(seam::waitUntilIdle(*player));

        // Destroyed before the player: the gate opens, whatever failed.
        HeldOpens held(*player);
        player->sendMci(R"(play "seikou.mp3")");
        ASSERT_TRUE(HeldOpens::within(std::chrono::seconds(10), [](const OpenGate& g) {
            return g.reached > 0;
        })) << "the open never read the file";

        const StderrCapture err;
        const auto start = Clock::now();
        if (each.command) {
            player->sendMci(*each.command);
            EXPECT_TRUE(HeldOpens::within(bound, [](const OpenGate& g) { return g.gaveUp > 0; }))
                << "the open was not told to give up";
            if (std::find(each.after.begin(), each.after.end(), "stop game.mp3") !=
                each.after.end()) {
                while (log().size() < 2 && Clock::now() - start < bound) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                EXPECT_EQ(log(), (Log{"start game.mp3", "stop game.mp3"}))
                    << "the music did not stop while the open was held";
            }
            held.let();
            ASSERT_TRUE(seam::waitUntilIdle(*player));
            EXPECT_EQ(seam::playingSounds(*player), each.playing);
        } else {
            std::promise<void> gone;
            auto goneNow = gone.get_future();
            std::thread goingAway([&] {
                player.reset();
                gone.set_value();
            });
            const bool prompt = goneNow.wait_for(bound) == std::future_status::ready;
            EXPECT_TRUE(prompt) << "going away waited for the open";
            held.let();
            goingAway.join();
        }
        EXPECT_EQ(log(), each.after);
        EXPECT_TRUE(err.lines().empty());
    }
}

// A stray piece of another stream in front of a tune too long to be read
// through before it starts: the player hears a moment of silence, then the
// tune in its own format, from its beginning.
TEST_F(Mp3MciRecorded, ALongTuneBehindStrayFramesPlaysInItsOwnFormat) {
    ASSERT_EQ(test_support::makeTune(scratch.file("long.mp3"), {{1, 440}, {19, 660}}), "");
    ASSERT_TRUE(writeSeikou(scratch, qBytes(crafted::lowRateFrame() + crafted::lowRateFrame() +
                                            stdBytes(bytesOf(scratch.file("long.mp3"))))));
    const auto format = [this] {
        const std::scoped_lock lock(record->mutex);
        const auto found = record->live.find("seikou.mp3");
        return found == record->live.end() ? PcmFormat{} : found->second->source().format();
    };
    send({R"(play "seikou.mp3")"});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (format() != PcmFormat{44100, 2} && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(format(), (PcmFormat{44100, 2})) << "the tune is never played in its own format";
    // The output may catch the buffer before its first fill: silence first.
    int pitch = 0;
    for (int i = 0; i < 20 && pitch == 0; ++i) {
        pitch = pitchNext("seikou.mp3", 100);
    }
    EXPECT_EQ(pitch, 440) << "the tune does not start from its beginning";
    EXPECT_EQ(seam::playingSounds(mci), (Log{"seikou.mp3"}));
    // Started anew once the stray frames were found out.
    EXPECT_EQ(send({}), (Log{"start seikou.mp3", "stop seikou.mp3", "start seikou.mp3"}));
}

// The decoder on its own: how many bytes of sound a file gives, start to end.
// A file it cannot open gives none.
std::size_t decodedBytes(const QString& path) {
    const rupina::testing::DecodedLength length =
        rupina::testing::decodedLength(QFile::encodeName(path).toStdString());
    EXPECT_EQ(length.problem, "") << path.toStdString();
    return length.bytes;
}

// A frame whose header turned over one bit no longer fits the tune (another
// rate, layer, bit rate or channel mode): it is skipped, and the rest plays.
TEST(Mp3Decoder, AFrameThatDoesNotFitIsSkippedAndTheTunePlaysOn) {
    const ScratchDir dir;
    ASSERT_EQ(test_support::makeTune(dir.file("whole.mp3"), {{2, 440}}), "");
    const crafted::Bytes whole = stdBytes(bytesOf(dir.file("whole.mp3")));
    const std::size_t middle = crafted::frameOffsets(whole).size() / 2;
    ASSERT_GT(middle, 20U);
    const auto wholeBytes = static_cast<double>(decodedBytes(dir.file("whole.mp3")));
    ASSERT_GT(wholeBytes, 0);
    // Every header bit after the sync word: emphasis, original, copyright,
    // mode extension, channel mode, private, padding, sampling rate, bit
    // rate, CRC, layer, version.
    for (int bit = 0; bit <= 20; ++bit) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        const auto flipped = crafted::flipHeaderBit(whole, middle, bit);
        ASSERT_TRUE(flipped);
        ASSERT_TRUE(test_support::writeBytes(dir.file("flipped.mp3"), qBytes(*flipped)));
        const StderrCapture err;
        const auto got = static_cast<double>(decodedBytes(dir.file("flipped.mp3")));
        EXPECT_GE(got, 0.9 * wholeBytes) << "the tune stops at the flipped frame";
        EXPECT_LE(got, 1.01 * wholeBytes);
        EXPECT_TRUE(err.lines().empty());
    }
}

// The decoder on its own: a cut tune plays what there is and then ends,
// rather than failing or going on.
TEST(Mp3Decoder, ATuneCutShortEndsWhereItStops) {
    const ScratchDir dir;
    ASSERT_EQ(test_support::makeTune(dir.file("whole.mp3"), {{2, 440}}), "");
    const QByteArray whole = bytesOf(dir.file("whole.mp3"));
    ASSERT_TRUE(test_support::writeBytes(dir.file("cut.mp3"), whole.left(whole.size() / 2)));
    const std::size_t wholeBytes = decodedBytes(dir.file("whole.mp3"));
    const std::size_t cutBytes = decodedBytes(dir.file("cut.mp3"));
    // Two seconds of 44.1 kHz stereo, give or take the encoder's padding.
    EXPECT_NEAR(static_cast<double>(wholeBytes), 2 * 44100 * 4, 0.05 * 2 * 44100 * 4);
    EXPECT_NEAR(static_cast<double>(cutBytes), static_cast<double>(wholeBytes) / 2,
                0.1 * static_cast<double>(wholeBytes));
}

}  // namespace
}  // namespace rupina::platform
