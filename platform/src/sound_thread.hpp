// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rupina/platform/sound_watch.hpp"

namespace rupina::platform {

// The game's sound commands on their way to the sound thread, the same on
// every system. The window's thread only leaves a command here and returns.
// One entry waits a name: a later command for a name replaces the one still
// waiting (a close then a play of the same name stay both, so that a play
// that fails still leaves silence), and the exit drops whatever waits.
class CommandQueue {
public:
    struct Command {
        std::string name;
        bool closeFirst = false;
        // What the system plays: the file's path, or the command as written.
        std::optional<std::string> play;
    };

    CommandQueue();
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // Any thread. A close overtakes a play in progress, and any command a
    // top-up in progress: both are told to give way (giveUp()).
    void close(std::string name);
    void play(std::string name, std::string what);
    // Asks the sound thread to top up what plays.
    void wakeUp();
    // Drops what waits, tells the work in progress to give way, and lets the
    // sound thread end after it.
    void stop();
    // Until every command left so far has been carried out; false if that
    // took longer than `limit`.
    bool waitUntilIdle(std::chrono::milliseconds limit);

    // The sound thread's side. Blocks until a command waits (and gives it),
    // a top-up is asked for, or the queue stops (nothing, either way).
    std::optional<Command> next();
    bool stopping() const;
    // Set while what the thread does should give way to a command or the
    // exit.
    const std::atomic<bool>& giveUp() const;
    // The play of `command` is over. If it gave up, overtaken by a close,
    // it comes again after that close, unless the close (or a later play)
    // was for the same name and so stands in for it.
    void played(Command command, bool gaveUp);
    // Before a top-up: false if commands wait, which go first (the top-up
    // is then asked for again); until endTopUp(), any command that comes
    // makes it give way.
    bool startTopUp();
    // After it: `again` when it gave way or has more to do at once.
    void endTopUp(bool again);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// How long the game's exit waits for its sound thread at the most.
constexpr std::chrono::milliseconds soundExitBound{1000};

// The thread that carries the commands out, one for every system; what a
// command does is the system's (Work). Going away drops what waits and gives
// the thread a bounded time to finish what it is doing: a system call that
// does not come back (winmm can block inside an open) never holds the game's
// exit, and the thread is then left to end with the process.
class SoundThread {
public:
    // What a system does on the sound thread; every call is made there.
    class Work {
    public:
        virtual ~Work() = default;
        // First, on the thread.
        virtual void begin() {}
        // Carries out one command: its close first, then its play.
        virtual void carryOut(CommandQueue::Command command, CommandQueue& commands) = 0;
        // Tops up what plays, between commands.
        virtual void topUp(CommandQueue& commands) { static_cast<void>(commands); }
        // Last, once no command will be carried out any more.
        virtual void finish() {}
    };

    // Starts the thread; `work` lives as long as the thread.
    SoundThread(std::shared_ptr<Work> work, std::chrono::milliseconds exitBound);
    ~SoundThread();
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    CommandQueue& commands();

    // Where the player stands, for a watch: how far its commands have got,
    // and which sounds play (`playing`, asked once the commands sent so far
    // are carried out; none where the system does not tell). Both ask this
    // thread's commands, so this thread must outlive the watch's use of them.
    SoundWatch::Standing standing(std::function<std::vector<std::string>()> playing);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds exitBound_;
    std::thread thread_;
};

}  // namespace rupina::platform
