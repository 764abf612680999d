#pragma once

#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "rupina/platform/sound_player.hpp"
#include "sound_deck.hpp"

namespace rupina::platform {

// One sound thread and the deck of players that lives on it.
class SoundWorker {
public:
    using Task = std::function<void(SoundDeck&)>;

    explicit SoundWorker(SoundOpener opener);
    // Only after shutDown() succeeded: a thread still running cannot go.
    ~SoundWorker();
    SoundWorker(const SoundWorker&) = delete;
    SoundWorker& operator=(const SoundWorker&) = delete;

    // Queues `task`; once it has run, doneUpTo() reports `serial`. Serials
    // must grow from one task to the next.
    void post(std::uint64_t serial, Task task);
    std::uint64_t doneUpTo() const { return done_.load(); }

    // Runs `task` after everything queued and waits for it, for at most
    // `limit`. The task may still run after a timeout, so it must not refer
    // to anything of the caller's stack.
    bool run(Task task, std::chrono::milliseconds limit);

    // Closes every sound and ends the thread; false if the thread did not
    // answer within `limit`, in which case it is still running.
    bool shutDown(std::chrono::milliseconds limit);

    // For a thread that stopped answering while another takes over its
    // commands: should it wake up, it closes its sounds and carries out
    // nothing more, so no command is carried out twice and nothing it starts
    // plays on unheard of.
    void standDown();

private:
    QThread thread_;
    std::unique_ptr<SoundDeck> deck_;
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> stoodDown_{false};
};

}  // namespace rupina::platform
