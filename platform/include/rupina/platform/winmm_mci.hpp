// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rupina/platform/mci.hpp"
#include "rupina/platform/sound_watch.hpp"

namespace rupina::platform {

// The game's sound commands on Windows: each one goes to winmm's
// command-string interface as it is (`play "game.mp3"`, ...), so winmm finds
// the tune in the current directory, plays it on its own and closes it when
// told.
//
// winmm can take its time over a command (opening and reading an MP3 file,
// waking the sound device), and the window's thread must never wait for it:
// sendMci() only checks the command and leaves it for the sound thread
// (SoundThread, as on Linux), which hands the commands to winmm in order. A
// later command for a name replaces the one still waiting, and going away
// drops what waits, closes whatever is open and waits for winmm a bounded
// time: a winmm that does not come back out of an open never holds the
// game's exit. Results are ignored, as the game wants; a "play" that fails,
// or a "close" that fails for any reason but the sound not being open, costs
// one line on stderr.
class SoundThread;

class WinmmMci final : public Mci {
public:
    // A command winmm refused: its error code and its own words for it.
    struct Failure {
        unsigned long code;
        std::wstring words;
    };
    // winmm's code for a name that names no open sound
    // (MCIERR_INVALID_DEVICE_NAME).
    static constexpr unsigned long kNotOpen = 263;

    // Hands one command string to winmm; what went wrong, or nothing when it
    // went through.
    using Sender = std::function<std::optional<Failure>(const std::wstring& command)>;

    // Sends to winmm itself.
    WinmmMci();
    // Sends through `sender` (tests stand in for winmm), with `watch`, when
    // given, looking on (it must outlive the player).
    explicit WinmmMci(Sender sender, SoundWatch* watch = nullptr);
    // Drops what waits and closes whatever is still open, waiting for winmm
    // a bounded time.
    ~WinmmMci() override;
    WinmmMci(const WinmmMci&) = delete;
    WinmmMci& operator=(const WinmmMci&) = delete;

    void sendMci(std::string_view command) override;

private:
    std::unique_ptr<SoundThread> thread_;
};

// winmm itself: mciSendStringW with no return text and no callback window.
std::optional<WinmmMci::Failure> sendToWinmm(const std::wstring& command);

}  // namespace rupina::platform
