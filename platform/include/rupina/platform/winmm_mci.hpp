// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "rupina/platform/mci.hpp"

namespace rupina::platform {

// The game's sound commands on Windows: each one goes to winmm's
// command-string interface as it is (`play "game.mp3"`, ...), so winmm finds
// the tune in the current directory, plays it on its own and closes it when
// told.
//
// winmm can take its time over a command (opening and reading an MP3 file,
// waking the sound device), and the window's thread must never wait for it:
// sendMci() only checks the command and queues it, and a thread of our own
// hands the queue to winmm in order. Results are ignored, as the game wants;
// a "play" that fails, or a "close" that fails for any reason but the sound
// not being open, costs one line on stderr.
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
    // Sends through `sender` (tests stand in for winmm).
    explicit WinmmMci(Sender sender);
    // Closes whatever is still open, then stops the thread.
    ~WinmmMci() override;
    WinmmMci(const WinmmMci&) = delete;
    WinmmMci& operator=(const WinmmMci&) = delete;

    void sendMci(std::string_view command) override;

    // Blocks until every command sent so far has been handed to winmm; false
    // if that took longer than `limit`. The game never needs this; tests do.
    bool waitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    void run();
    void post(std::wstring command, std::string note);

    struct Queued {
        std::wstring command;
        // What a failure note names: "play game.mp3", empty for no note.
        std::string failureNote;
        bool closeCommand;
    };

    Sender sender_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Queued> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// winmm itself: mciSendStringW with no return text and no callback window.
std::optional<WinmmMci::Failure> sendToWinmm(const std::wstring& command);

}  // namespace rupina::platform
