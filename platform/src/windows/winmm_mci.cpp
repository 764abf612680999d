// SPDX-License-Identifier: MIT
#include "rupina/platform/winmm_mci.hpp"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <utility>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/wide_text.hpp"

namespace rupina::platform {

static_assert(WinmmMci::kNotOpen == MCIERR_INVALID_DEVICE_NAME);

std::optional<WinmmMci::Failure> sendToWinmm(const std::wstring& command) {
    const MCIERROR error = ::mciSendStringW(command.c_str(), nullptr, 0, nullptr);
    if (error == 0) {
        return std::nullopt;
    }
    // winmm's words for its error; its number where it has none.
    wchar_t words[256] = {};
    if (!::mciGetErrorStringW(error, words, static_cast<UINT>(std::size(words))) ||
        words[0] == L'\0') {
        return WinmmMci::Failure{error, L"winmm error " + std::to_wstring(error)};
    }
    return WinmmMci::Failure{error, words};
}

WinmmMci::WinmmMci() : WinmmMci(&sendToWinmm) {}

WinmmMci::WinmmMci(Sender sender) : sender_(std::move(sender)) {
    thread_ = std::thread([this] { run(); });
}

WinmmMci::~WinmmMci() {
    // The game closes its sounds as its window goes; this is for a sound
    // left open all the same, which would otherwise play on in a program
    // that is ending.
    post(L"close all", {});
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WinmmMci::sendMci(std::string_view command) {
    const auto parsed = parseMciCommand(command);
    if (!parsed) {
        writeFailureLine("unknown sound command: " + std::string(command));
        return;
    }
    // The command goes to winmm as the game wrote it; checked and parsed
    // first, so nothing but the game's own commands ever reaches winmm.
    auto wide = toWide(command);
    if (!wide) {
        writeFailureLine("sound file name is not UTF-8: " + std::string(command));
        return;
    }
    const bool play = parsed->verb == MciCommand::Verb::play;
    post(std::move(*wide), (play ? "cannot play " : "cannot close ") + parsed->name);
}

void WinmmMci::post(std::wstring command, std::string note) {
    {
        const std::scoped_lock lock(mutex_);
        const bool close = command.starts_with(L"close ");
        queue_.push_back({std::move(command), std::move(note), close});
    }
    wake_.notify_one();
}

void WinmmMci::run() {
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            if (queue_.empty()) {
                idle_.notify_all();
            }
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            next = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        const std::optional<Failure> failure = sender_(next.command);
        if (!failure || next.failureNote.empty()) {
            continue;
        }
        // Closing a sound that was never opened (the success tune, in most
        // games) is no failure to the game.
        if (next.closeCommand && failure->code == kNotOpen) {
            continue;
        }
        writeFailureLine(next.failureNote + ": " + toUtf8(failure->words));
    }
}

bool WinmmMci::waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return queue_.empty() && !busy_; });
}

}  // namespace rupina::platform
