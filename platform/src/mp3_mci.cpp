// SPDX-License-Identifier: MIT
#include "rupina/platform/mp3_mci.hpp"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/mp3_decoder.hpp"

namespace rupina::platform {

// The open sounds, one stream for each quoted name. Lives on the sound
// thread and every member is called there.
class Mp3Mci::Deck {
public:
    explicit Deck(SoundOutput& output) : output_(output) {}

    // Opens `path` afresh and starts it from its beginning under `name`,
    // silencing what played under that name first. A file that cannot be
    // played changes nothing, not even a sound open under the same name.
    void play(const std::string& name, const std::string& path) {
        OpenedTune tune = openMp3(path);
        if (!tune.source) {
            writeFailureLine("cannot play " + name + ": " + tune.problem);
            return;
        }
        sounds_.erase(name);
        sounds_[name] = output_.start(name, std::move(tune.source));
    }

    // A name that is not open is no error.
    void close(const std::string& name) { sounds_.erase(name); }
    void closeAll() { sounds_.clear(); }

    std::vector<std::string> playing() const {
        std::vector<std::string> names;
        for (const auto& [name, stream] : sounds_) {
            const auto state = stream->state();
            if (state == OutputStream::State::starting || state == OutputStream::State::playing) {
                names.push_back(name);
            }
        }
        return names;
    }

private:
    SoundOutput& output_;
    std::map<std::string, std::unique_ptr<OutputStream>> sounds_;
};

Mp3Mci::Mp3Mci() : Mp3Mci(makePulseOutput()) {}

Mp3Mci::Mp3Mci(std::unique_ptr<SoundOutput> output)
    : output_(std::move(output)), deck_(std::make_unique<Deck>(*output_)) {
    thread_ = std::thread([this] { run(); });
}

Mp3Mci::~Mp3Mci() {
    post([](Deck& deck) { deck.closeAll(); });
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // The streams have gone with the deck's sounds; the output goes last.
    deck_.reset();
}

void Mp3Mci::run() {
    ::pthread_setname_np(::pthread_self(), "rupina sound");
    // Woken by a command, this thread would otherwise often take the core
    // from the window's thread there and then, in the middle of sendMci(),
    // and open the file on its time. As a batch thread it waits its turn.
    const sched_param batch{};
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task(*deck_);
    }
}

void Mp3Mci::post(Task task) {
    {
        const std::scoped_lock lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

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
        post([name = std::move(parsed->name)](Deck& deck) { deck.close(name); });
        return;
    }
    const std::string directory = currentDirectory();
    if (directory.empty()) {
        writeFailureLine("cannot play " + parsed->name + ": the current folder is gone");
        return;
    }
    std::string path = directory == "/" ? "/" + parsed->name : directory + "/" + parsed->name;
    post([name = std::move(parsed->name), path = std::move(path)](Deck& deck) {
        deck.play(name, path);
    });
}

namespace {

// Carries what a task found back to the thread that waits for it. Shared
// with the task, which may run after a caller that gave up. (Not a
// std::promise: its one-time flag would make the game need the dynamic
// loader's thread-local storage call, for nothing.)
template <typename Result>
struct Answer {
    std::mutex mutex;
    std::condition_variable given;
    bool ready = false;
    Result result{};

    void give(Result value) {
        {
            const std::scoped_lock lock(mutex);
            result = std::move(value);
            ready = true;
        }
        given.notify_all();
    }
    bool await(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return given.wait_for(lock, limit, [this] { return ready; });
    }
};

}  // namespace

bool Mp3Mci::waitUntilIdle(std::chrono::milliseconds limit) {
    const auto done = std::make_shared<Answer<bool>>();
    post([done](Deck&) { done->give(true); });
    return done->await(limit);
}

std::vector<std::string> Mp3Mci::playingSounds() {
    const auto names = std::make_shared<Answer<std::vector<std::string>>>();
    post([names](Deck& deck) { names->give(deck.playing()); });
    if (!names->await(std::chrono::seconds(10))) {
        return {};
    }
    const std::scoped_lock lock(names->mutex);
    return names->result;
}

}  // namespace rupina::platform
