// SPDX-License-Identifier: MIT
#include "sound_thread.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace rupina::platform {

// Hands sound commands from calling threads to one worker thread, which loops: take an entry,
// carry it out, top up what plays. One mutex guards the waiting entries and the flags, and a
// separate flag tells work in progress to give way. The worker ends a command by coming back to
// next(), and that is the moment waiters for idleness look for. On exit the queue is stopped
// first, then the thread is joined or, past the time bound, detached, its own reference keeping
// the shared state alive.
struct CommandQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Command> pending;
    bool stopping = false;
    bool topUpAsked = false;
    bool busy = false;     // carrying out a command
    bool playing = false;  // opening what a command plays
    bool toppingUp = false;
    // Set and cleared under the mutex but atomic, so that long work can poll it without taking the
    // lock.
    std::atomic<bool> giveUp{false};

    // Under the mutex.
    Command& entryFor(std::string name) {
        // A name that already waits keeps its place in the queue; only the contents of its entry
        // change.
        for (Command& entry : pending) {
            if (entry.name == name) {
                return entry;
            }
        }
        return pending.emplace_back(Command{std::move(name), false, std::nullopt});
    }
};

CommandQueue::CommandQueue() : state_(std::make_unique<State>()) {}

CommandQueue::~CommandQueue() = default;

void CommandQueue::close(std::string name) {
    {
        const std::scoped_lock lock(state_->mutex);
        Command& entry = state_->entryFor(std::move(name));
        entry.closeFirst = true;
        entry.play.reset();
        // Whatever is being opened or topped up waits: the close goes first.
        if (state_->playing || state_->toppingUp) {
            state_->giveUp = true;
        }
    }
    state_->wake.notify_one();
}

void CommandQueue::play(std::string name, std::string what) {
    {
        const std::scoped_lock lock(state_->mutex);
        // closeFirst stays as it was. Play x, close, play y of one name, all still waiting, end as
        // a single entry with closeFirst set and y to play; x is never opened.
        state_->entryFor(std::move(name)).play = std::move(what);
        // A top-up picks up where it was once the play is carried out.
        if (state_->toppingUp) {
            state_->giveUp = true;
        }
    }
    state_->wake.notify_one();
}

void CommandQueue::wakeUp() {
    {
        const std::scoped_lock lock(state_->mutex);
        // A flag, not a count: several requests made before the thread gets to them give one
        // top-up.
        state_->topUpAsked = true;
    }
    state_->wake.notify_one();
}

void CommandQueue::stop() {
    {
        const std::scoped_lock lock(state_->mutex);
        state_->stopping = true;
        state_->pending.clear();
        state_->giveUp = true;
    }
    state_->wake.notify_one();
    // Emptying the queue may be all a waiter needed; if a command is still running, it waits on
    // until next() clears busy.
    state_->idle.notify_all();
}

bool CommandQueue::waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, limit,
                                 [this] { return state_->pending.empty() && !state_->busy; });
}

std::optional<CommandQueue::Command> CommandQueue::next() {
    std::unique_lock lock(state_->mutex);
    // The previous command counts as done only here, after the top-up that followed it.
    state_->busy = false;
    if (state_->pending.empty()) {
        state_->idle.notify_all();
    }
    state_->wake.wait(lock, [this] {
        return state_->stopping || !state_->pending.empty() || state_->topUpAsked;
    });
    // Leaves before giveUp is cleared below, so what stop() raised stays raised.
    if (state_->stopping) {
        return std::nullopt;
    }
    state_->topUpAsked = false;
    if (state_->pending.empty()) {
        return std::nullopt;
    }
    Command command = std::move(state_->pending.front());
    state_->pending.pop_front();
    state_->busy = true;
    state_->playing = command.play.has_value();
    // Cleared under the lock that takes the command, so a close arriving later raises it again and
    // is not lost.
    state_->giveUp = false;
    return command;
}

bool CommandQueue::stopping() const {
    const std::scoped_lock lock(state_->mutex);
    return state_->stopping;
}

const std::atomic<bool>& CommandQueue::giveUp() const {
    return state_->giveUp;
}

void CommandQueue::played(Command command, bool gaveUp) {
    const std::scoped_lock lock(state_->mutex);
    state_->playing = false;
    // If a close of b interrupts the play of a, only b waits here, so a goes in behind it and is
    // played after that close. Had a itself been closed, its entry would be found and the old play
    // dropped.
    if (gaveUp && !state_->stopping &&
        std::none_of(state_->pending.begin(), state_->pending.end(),
                     [&](const Command& p) { return p.name == command.name; })) {
        // The close, if there was one, ran before this play and must not be repeated.
        command.closeFirst = false;
        state_->pending.push_back(std::move(command));
    }
}

bool CommandQueue::startTopUp() {
    const std::scoped_lock lock(state_->mutex);
    if (state_->stopping) {
        return false;
    }
    if (!state_->pending.empty()) {
        state_->topUpAsked = true;
        return false;
    }
    state_->toppingUp = true;
    state_->giveUp = false;
    return true;
}

void CommandQueue::endTopUp(bool again) {
    const std::scoped_lock lock(state_->mutex);
    state_->toppingUp = false;
    // Keeps a wakeUp() that came during the top-up, even when `again` is false.
    state_->topUpAsked = state_->topUpAsked || again;
}

// What the thread and the SoundThread share: the thread may outlive its
// SoundThread when the system holds it at the exit.
struct SoundThread::Shared {
    CommandQueue commands;
    std::shared_ptr<Work> work;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

SoundThread::SoundThread(std::shared_ptr<Work> work, std::chrono::milliseconds exitBound)
    : shared_(std::make_shared<Shared>()), exitBound_(exitBound) {
    // Set before the thread starts, so the thread can read it without a lock.
    shared_->work = std::move(work);
    thread_ = std::thread([shared = shared_] {
        shared->work->begin();
        for (;;) {
            std::optional<CommandQueue::Command> command = shared->commands.next();
            // next() gives nothing both for a top-up and for a stop; this tells them apart. A
            // command taken just before the stop is dropped too.
            if (shared->commands.stopping()) {
                break;
            }
            if (command) {
                shared->work->carryOut(std::move(*command), shared->commands);
            }
            shared->work->topUp(shared->commands);
        }
        shared->work->finish();
        const std::scoped_lock lock(shared->mutex);
        shared->done = true;
        shared->ended.notify_all();
    });
}

SoundThread::~SoundThread() {
    // Must come before the wait: a thread asleep in next() would otherwise use up the whole bound.
    shared_->commands.stop();
    bool done = false;
    {
        std::unique_lock lock(shared_->mutex);
        done = shared_->ended.wait_for(lock, exitBound_, [this] { return shared_->done; });
    }
    // With done set the thread has nothing left but to return, so the join is short. One of the
    // two calls is needed, as destroying a joinable std::thread ends the program.
    if (done) {
        thread_.join();
    } else {
        // Held by the system: the thread ends when the system lets it go,
        // or with the process.
        thread_.detach();
    }
}

CommandQueue& SoundThread::commands() {
    return shared_->commands;
}

SoundWatch::Standing SoundThread::standing(std::function<std::vector<std::string>()> playing) {
    CommandQueue& queue = commands();
    SoundWatch::Standing standing;
    standing.waitUntilIdle = [&queue](std::chrono::milliseconds limit) {
        return queue.waitUntilIdle(limit);
    };
    // Runs on the caller's thread. An empty list can also mean that no function was given or that
    // the queue was still busy after ten seconds.
    standing.playingSounds = [&queue, playing = std::move(playing)] {
        if (!playing || !queue.waitUntilIdle(std::chrono::seconds(10)))
            return std::vector<std::string>{};
        return playing();
    };
    return standing;
}

}  // namespace rupina::platform
