// SPDX-License-Identifier: MIT
#include "rupina/platform/mp3_mci.hpp"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "decoded_ahead.hpp"
#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/mp3_decoder.hpp"
#include "sound_thread.hpp"

namespace rupina::platform {

namespace {

// How far each tune is decoded ahead of the speakers: the output keeps about
// a second in the server, so a read that stalls for up to a second more is
// not heard.
constexpr double decodeAheadSeconds = 2.0;

}  // namespace

// What the sound thread does with the commands on Linux: opens the file,
// decodes a little ahead and hands that to the output. Every member but
// `sounds_` (which a watch may look at under `soundsMutex_`) is the sound
// thread's alone.
class Mp3Mci::Player final : public SoundThread::Work {
public:
    Player(std::unique_ptr<SoundOutput> output, SoundWatch* watch)
        : output_(std::move(output)), watch_(watch) {}

    void begin() override {
        ::pthread_setname_np(::pthread_self(), "rupina sound");
        // Woken by a command, this thread would otherwise often take the
        // core from the window's thread there and then, in the middle of
        // sendMci(), and open the file on its time. As a batch thread it
        // waits its turn.
        const sched_param batch{};
        ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
    }

    void carryOut(CommandQueue::Command job, CommandQueue& commands) override {
        if (job.closeFirst) {
            // A name that is not open is no error.
            const std::scoped_lock lock(soundsMutex_);
            sounds_.erase(job.name);
        }
        if (!job.play) {
            return;
        }
        OpenedTune tune = openMp3(*job.play, &commands.giveUp(), watch_);
        const bool gaveUp = tune.gaveUp;
        const std::string name = job.name;
        commands.played(std::move(job), gaveUp);
        if (gaveUp) {
            return;
        }
        if (!tune.source) {
            // A file that cannot be played changes nothing, not even a
            // sound open under the same name.
            writeFailureLine("cannot play " + name + ": " + tune.problem);
            return;
        }
        start(name, std::move(tune.source), commands);
    }

    // Tops up every tune's buffer once no command waits. A command that
    // comes meanwhile makes the decoders give way at their next frame, so
    // that a close or the exit never waits for a decoder that is skipping
    // megabytes of what is no tune; a decoder that gave way, or has passed
    // over a long stretch already, is come back to as soon as the commands
    // are carried out.
    void topUp(CommandQueue& commands) override {
        if (!commands.startTopUp()) {
            return;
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
            again = start(name, sounds_.at(name).ahead->release(), commands) || again;
        }
        commands.endTopUp(again);
    }

    // Silences every tune; the output goes with the player.
    void finish() override {
        const std::scoped_lock lock(soundsMutex_);
        sounds_.clear();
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
    // The stream goes before what it plays from.
    struct Sound {
        std::unique_ptr<DecodedAhead> ahead;
        std::unique_ptr<OutputStream> stream;
    };

    // Plays what `decoder` gives under `name`, from where it stands; true if
    // it wants to be filled again soon.
    bool start(const std::string& name, std::unique_ptr<PcmSource> decoder,
               CommandQueue& commands) {
        // From the output's thread: a tune has played half of what was
        // decoded.
        const auto wantMore = [&commands] { commands.wakeUp(); };
        auto ahead =
            std::make_unique<DecodedAhead>(std::move(decoder), decodeAheadSeconds, wantMore);
        DecodedAhead::Filled filled = ahead->fill();
        if (filled == DecodedAhead::Filled::newFormat) {
            // A short tune behind a stray piece of another stream: found out
            // before anything was heard.
            ahead = std::make_unique<DecodedAhead>(ahead->release(), decodeAheadSeconds, wantMore);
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

    std::unique_ptr<SoundOutput> output_;
    SoundWatch* watch_;
    std::mutex soundsMutex_;  // held by the sound thread while it changes sounds_
    std::map<std::string, Sound> sounds_;
};

Mp3Mci::Mp3Mci() : Mp3Mci(makePulseOutput()) {}

Mp3Mci::Mp3Mci(std::unique_ptr<SoundOutput> output, SoundWatch* watch)
    : player_(std::make_shared<Player>(std::move(output), watch)),
      thread_(std::make_unique<SoundThread>(player_, soundExitBound)) {
    if (watch == nullptr) {
        return;
    }
    watch->watching(thread_->standing([player = player_.get()] { return player->playing(); }));
}

Mp3Mci::Mp3Mci(SoundWatch& watch) : Mp3Mci(makePulseOutput(), &watch) {}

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
    auto parsed = readMciCommand(command);
    if (!parsed) {
        return;
    }
    if (parsed->verb == MciCommand::Verb::close) {
        thread_->commands().close(std::move(parsed->name));
        return;
    }
    const std::string directory = currentDirectory();
    if (directory.empty()) {
        writeFailureLine("cannot play " + parsed->name + ": the current folder is gone");
        return;
    }
    std::string path = directory == "/" ? "/" + parsed->name : directory + "/" + parsed->name;
    thread_->commands().play(std::move(parsed->name), std::move(path));
}

}  // namespace rupina::platform
