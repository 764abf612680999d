// SPDX-License-Identifier: MIT
#include "rupina/platform/winmm_mci.hpp"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/wide_text.hpp"
#include "sound_thread.hpp"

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

namespace {

// What the sound thread does with the commands on Windows: hands them to
// winmm as the game wrote them, and at the end closes whatever is open.
class Sending final : public SoundThread::Work {
public:
    explicit Sending(WinmmMci::Sender sender) : sender_(std::move(sender)) {}

    void carryOut(CommandQueue::Command command, CommandQueue& commands) override {
        if (command.closeFirst) {
            const std::string note = "cannot close " + command.name;
            const auto failure = send("close \"" + command.name + "\"");
            // Closing a sound that was never opened (the success tune, in
            // most games) is no failure to the game.
            if (failure && failure->code != WinmmMci::kNotOpen) {
                writeFailureLine(note + ": " + toUtf8(failure->words));
            }
        }
        if (command.play) {
            const std::string note = "cannot play " + command.name;
            if (const auto failure = send(*command.play)) {
                writeFailureLine(note + ": " + toUtf8(failure->words));
            }
            // winmm cannot be told to give up an open: it is over, either way.
            commands.played(std::move(command), false);
        }
    }

    // A sound left open all the same would play on in a program that is
    // ending; the game closes its sounds as its window goes.
    void finish() override { sender_(L"close all"); }

private:
    // UTF-8 as sendMci() checked it before it left the command here.
    std::optional<WinmmMci::Failure> send(const std::string& command) {
        return sender_(toWide(command).value_or(std::wstring()));
    }

    WinmmMci::Sender sender_;
};

}  // namespace

WinmmMci::WinmmMci() : WinmmMci(&sendToWinmm) {}

WinmmMci::WinmmMci(Sender sender, SoundWatch* watch)
    : thread_(std::make_unique<SoundThread>(std::make_shared<Sending>(std::move(sender)),
                                            soundExitBound)) {
    if (watch == nullptr) {
        return;
    }
    // winmm plays on its own: only how far the commands have got is known.
    watch->watching(thread_->standing(nullptr));
}

WinmmMci::~WinmmMci() = default;

void WinmmMci::sendMci(std::string_view command) {
    auto parsed = readMciCommand(command);
    if (!parsed) {
        return;
    }
    // The command goes to winmm as the game wrote it; checked and parsed
    // first, so nothing but the game's own commands ever reaches winmm.
    if (!toWide(command)) {
        writeFailureLine("sound file name is not UTF-8: " + std::string(command));
        return;
    }
    if (parsed->verb == MciCommand::Verb::close) {
        thread_->commands().close(std::move(parsed->name));
        return;
    }
    thread_->commands().play(std::move(parsed->name), std::string(command));
}

}  // namespace rupina::platform
