// SPDX-License-Identifier: MIT
#include "rupina/platform/mp3_mci.hpp"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "decoded_ahead.hpp"
#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/mp3_decoder.hpp"
#include "rupina/platform/testing/sound_seam.hpp"

namespace rupina::platform {

namespace {

// How far each tune is decoded ahead of the speakers: the output keeps about
// a second in the server, so a read that stalls for up to a second more is
// not heard.
constexpr double decodeAheadSeconds = 2.0;

}  // namespace

// The sound thread and what waits for it. Commands wait in `pending_`, one
// entry a name: a later command for a name replaces the one still waiting
// (a close then a play of the same name is kept as both, so that a play
// that fails still leaves silence). Every member not under `mutex_` belongs
// to the sound thread.
class Mp3Mci::Player {
public:
    explicit Player(std::unique_ptr<SoundOutput> output) : output_(std::move(output)) {
        thread_ = std::thread([this] { run(); });
    }

    // Drops what is still waiting, gives up an open in progress and
    // silences every tune; the output goes last.
    ~Player() {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
            pending_.clear();
            giveUp_ = true;
        }
        wake_.notify_one();
        thread_.join();
        output_.reset();
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void close(std::string name) {
        {
            const std::scoped_lock lock(mutex_);
            Pending& entry = entryFor(std::move(name));
            entry.closeFirst = true;
            entry.playPath.reset();
            // Whatever is being opened or decoded waits: the close goes
            // first.
            if (opening_ || decoding_) {
                giveUp_ = true;
            }
        }
        wake_.notify_one();
    }

    void play(std::string name, std::string path) {
        {
            const std::scoped_lock lock(mutex_);
            entryFor(std::move(name)).playPath = std::move(path);
            // The decoders pick up where they were once it has started.
            if (decoding_) {
                giveUp_ = true;
            }
        }
        wake_.notify_one();
    }

    bool waitUntilIdle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, limit, [this] { return pending_.empty() && !busy_; });
    }

    std::vector<std::string> playing() {
        const std::scoped_lock lock(soundsMutex_);
        std::vector<std::string> names;
        for (const auto& [name, sound] : sounds_) {
            const auto state = sound.stream->state();
            if (state == OutputStream::State::starting || state == OutputStream::State::playing) {
                names.push_back(name);
            }
        }
        return names;
    }

private:
    struct Pending {
        std::string name;
        bool closeFirst = false;
        std::optional<std::string> playPath;
    };
    // The stream goes before what it plays from.
    struct Sound {
        std::unique_ptr<DecodedAhead> ahead;
        std::unique_ptr<OutputStream> stream;
    };

    // Under mutex_.
    Pending& entryFor(std::string name) {
        for (Pending& entry : pending_) {
            if (entry.name == name) {
                return entry;
            }
        }
        return pending_.emplace_back(Pending{std::move(name), false, std::nullopt});
    }

    void run() {
        ::pthread_setname_np(::pthread_self(), "rupina sound");
        // Woken by a command, this thread would otherwise often take the
        // core from the window's thread there and then, in the middle of
        // sendMci(), and open the file on its time. As a batch thread it
        // waits its turn.
        const sched_param batch{};
        ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
        for (;;) {
            std::optional<Pending> job;
            {
                std::unique_lock lock(mutex_);
                busy_ = false;
                if (pending_.empty()) {
                    idle_.notify_all();
                }
                wake_.wait(lock, [this] { return stopping_ || !pending_.empty() || refill_; });
                if (stopping_) {
                    break;
                }
                refill_ = false;
                if (!pending_.empty()) {
                    job = std::move(pending_.front());
                    pending_.pop_front();
                    busy_ = true;
                    opening_ = job->playPath.has_value();
                    giveUp_ = false;
                }
            }
            if (job) {
                carryOut(std::move(*job));
            }
            fillAll();
        }
        const std::scoped_lock lock(soundsMutex_);
        sounds_.clear();
    }

    void carryOut(Pending job) {
        if (job.closeFirst) {
            // A name that is not open is no error.
            const std::scoped_lock lock(soundsMutex_);
            sounds_.erase(job.name);
        }
        if (!job.playPath) {
            return;
        }
        OpenedTune tune = openMp3(*job.playPath, &giveUp_);
        {
            const std::scoped_lock lock(mutex_);
            opening_ = false;
            if (tune.gaveUp) {
                // Overtaken by a close. If that close (or a later play) was
                // for this very name, it stands in for this play; otherwise
                // the play comes again after it.
                if (!stopping_ &&
                    std::none_of(pending_.begin(), pending_.end(),
                                 [&](const Pending& p) { return p.name == job.name; })) {
                    job.closeFirst = false;
                    pending_.push_back(std::move(job));
                }
                return;
            }
        }
        if (!tune.source) {
            // A file that cannot be played changes nothing, not even a
            // sound open under the same name.
            writeFailureLine("cannot play " + job.name + ": " + tune.problem);
            return;
        }
        start(job.name, std::move(tune.source));
    }

    // Plays what `decoder` gives under `name`, from where it stands; true if
    // it wants to be filled again soon.
    bool start(const std::string& name, std::unique_ptr<PcmSource> decoder) {
        auto ahead = std::make_unique<DecodedAhead>(std::move(decoder), decodeAheadSeconds,
                                                    [this] { wantMore(); });
        DecodedAhead::Filled filled = ahead->fill();
        if (filled == DecodedAhead::Filled::newFormat) {
            // A short tune behind a stray piece of another stream: found out
            // before anything was heard.
            ahead = std::make_unique<DecodedAhead>(ahead->release(), decodeAheadSeconds,
                                                   [this] { wantMore(); });
            filled = ahead->fill();
        }
        const std::scoped_lock lock(soundsMutex_);
        // What played under that name is silenced before the tune starts
        // over, so the two never sound together.
        sounds_.erase(name);
        auto stream = output_->start(name, ahead->player());
        sounds_[name] = Sound{std::move(ahead), std::move(stream)};
        return filled != DecodedAhead::Filled::done;
    }

    // Tops up every tune's buffer once no command waits. A command that
    // comes meanwhile makes the decoders give way at their next frame, so
    // that a close or the exit never waits for a decoder that is skipping
    // megabytes of what is no tune; a decoder that gave way, or has passed
    // over a long stretch already, is come back to as soon as the commands
    // are carried out.
    void fillAll() {
        {
            const std::scoped_lock lock(mutex_);
            if (stopping_) {
                return;
            }
            if (!pending_.empty()) {
                refill_ = true;
                return;
            }
            decoding_ = true;
            giveUp_ = false;
        }
        bool again = false;
        std::vector<std::string> anew;
        for (auto& [name, sound] : sounds_) {
            const DecodedAhead::Filled filled = sound.ahead->fill();
            again = again || filled == DecodedAhead::Filled::later;
            if (filled == DecodedAhead::Filled::newFormat) {
                anew.push_back(name);
            }
        }
        // A tune found to be another stream than its first frames said goes
        // on in that stream's format: the output starts it anew.
        for (const std::string& name : anew) {
            again = start(name, sounds_.at(name).ahead->release()) || again;
        }
        const std::scoped_lock lock(mutex_);
        decoding_ = false;
        refill_ = refill_ || again;
    }

    // From the output's thread: a tune has played half of what was decoded.
    void wantMore() {
        {
            const std::scoped_lock lock(mutex_);
            refill_ = true;
        }
        wake_.notify_one();
    }

    std::unique_ptr<SoundOutput> output_;
    std::mutex soundsMutex_;  // held by the sound thread while it changes sounds_
    std::map<std::string, Sound> sounds_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Pending> pending_;
    bool stopping_ = false;
    bool refill_ = false;
    bool busy_ = false;
    bool opening_ = false;
    bool decoding_ = false;
    // Tells an open in progress to give up, and the decoders to give way.
    std::atomic<bool> giveUp_{false};

    std::thread thread_;
};

Mp3Mci::Mp3Mci() : Mp3Mci(makePulseOutput()) {}

Mp3Mci::Mp3Mci(std::unique_ptr<SoundOutput> output)
    : player_(std::make_unique<Player>(std::move(output))) {}

Mp3Mci::~Mp3Mci() = default;

namespace {

// The current directory now, not when the sound thread gets to the command.
std::string currentDirectory() {
    std::string path(256, '\0');
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
}

}  // namespace

void Mp3Mci::sendMci(std::string_view command) {
    auto parsed = parseMciCommand(command);
    if (!parsed) {
        writeFailureLine("unknown sound command: " + std::string(command));
        return;
    }
    if (parsed->verb == MciCommand::Verb::close) {
        player_->close(std::move(parsed->name));
        return;
    }
    const std::string directory = currentDirectory();
    if (directory.empty()) {
        writeFailureLine("cannot play " + parsed->name + ": the current folder is gone");
        return;
    }
    std::string path = directory == "/" ? "/" + parsed->name : directory + "/" + parsed->name;
    player_->play(std::move(parsed->name), std::move(path));
}

namespace seam {

bool SoundSeam::waitUntilIdle(Mp3Mci& mci, std::chrono::milliseconds limit) {
    return mci.player_->waitUntilIdle(limit);
}

std::vector<std::string> SoundSeam::playingSounds(Mp3Mci& mci) {
    if (!mci.player_->waitUntilIdle(std::chrono::seconds(10))) {
        return {};
    }
    return mci.player_->playing();
}

}  // namespace seam

}  // namespace rupina::platform
