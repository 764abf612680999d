#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rupina/platform/mci.hpp"
#include "rupina/platform/sound_player.hpp"

class QThread;

namespace rupina::platform {

class SoundDeck;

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
// Needs a running QCoreApplication (or QGuiApplication).
class QtMci final : public Mci {
public:
    QtMci();
    // Plays through `opener` instead of Qt Multimedia (tests record with it).
    explicit QtMci(SoundOpener opener);
    ~QtMci() override;
    QtMci(const QtMci&) = delete;
    QtMci& operator=(const QtMci&) = delete;

    void sendMci(std::string_view command) override;

    // Blocks until every command sent so far has been carried out (not until
    // the sounds have finished). The game never needs this; tests and
    // benchmarks use it to know where the player thread stands.
    void waitUntilIdle();

    // The names of the sounds that are open and playing, without a failure,
    // in name order; waits for the commands sent so far first.
    std::vector<std::string> playingSounds();

private:
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<SoundDeck> deck_;
};

}  // namespace rupina::platform
