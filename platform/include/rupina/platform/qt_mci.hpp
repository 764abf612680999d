#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rupina/platform/mci.hpp"
#include "rupina/platform/sound_player.hpp"

namespace rupina::platform {

class SoundDeck;
class SoundWorker;

// The game's sound commands played for real through Qt Multimedia.
//
// Opening a sound, and above all cleaning up after a broken one, can hold the
// calling thread for a second or more inside the media backend, and the game
// must never freeze for it. So the players live on a thread of their own:
// sendMci() only reads the command, resolves the name against the current
// directory and hands both over, returning at once. Commands are carried out
// in the order they were sent. A failure costs at most one line on stderr;
// to keep it so, making one turns off Qt Multimedia's own warnings
// (qt.multimedia.*) for the whole program, which QT_LOGGING_RULES can turn
// back on.
//
// The media backend can, rarely, lock up for good while it opens a file. A
// command the sound thread has not carried out after `stallLimit` is taken
// as such a lock-up: the thread is left behind and a new one takes over the
// commands still waiting, so the music comes back and the game can still
// exit (a sound already playing on the old thread plays on to its end).
// The check runs from the event loop of the thread that made the QtMci.
//
// Needs a running QCoreApplication (or QGuiApplication).
class QtMci final : public Mci {
public:
    QtMci();
    // Plays through `opener` instead of Qt Multimedia (tests record with it).
    explicit QtMci(SoundOpener opener,
                   std::chrono::milliseconds stallLimit = std::chrono::seconds(5));
    ~QtMci() override;
    QtMci(const QtMci&) = delete;
    QtMci& operator=(const QtMci&) = delete;

    void sendMci(std::string_view command) override;

    // Blocks until every command sent so far has been carried out (not until
    // the sounds have finished), or the sound thread has failed to answer for
    // `stallLimit`; false then. The game never needs this; tests and
    // benchmarks use it to know where the sound thread stands.
    bool waitUntilIdle();

    // The names of the sounds that are open and playing, without a failure,
    // in name order; waits for the commands sent so far first.
    std::vector<std::string> playingSounds();

private:
    using Task = std::function<void(SoundDeck&)>;
    struct Waiting {
        std::uint64_t serial;
        Task task;
        std::chrono::steady_clock::time_point sent;
    };

    void send(Task task);
    void checkProgress();

    SoundOpener opener_;
    std::chrono::milliseconds stallLimit_;
    std::unique_ptr<SoundWorker> worker_;
    // Threads found locked up, kept so they can still be ended if they wake.
    std::vector<std::unique_ptr<SoundWorker>> lockedUp_;
    std::deque<Waiting> waiting_;
    std::uint64_t nextSerial_ = 1;
    // Context of the progress checks: they end when this QtMci does.
    QObject watch_;
};

}  // namespace rupina::platform
