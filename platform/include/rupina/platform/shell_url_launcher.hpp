// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "rupina/platform/url_launcher.hpp"

namespace rupina::platform {

// Opens the address in the default browser through the Windows shell
// (ShellExecuteW with "open"). Only web addresses (isWebAddress) go to the
// shell, which would otherwise start a program or open a file; anything
// else, or a shell that reports failure, costs one line on stderr. The game
// goes on either way.
class ShellUrlLauncher final : public UrlLauncher {
public:
    // Hands the address to the shell; returns what ShellExecuteW returned
    // (above 32 when it went through).
    using Executor = std::function<std::intptr_t(const std::wstring& address)>;

    // Opens through the shell itself.
    ShellUrlLauncher();
    // Opens through `executor` (tests stand in for the shell).
    explicit ShellUrlLauncher(Executor executor);

    void open(std::string_view url) override;

private:
    Executor executor_;
};

// The shell itself: ShellExecuteW(active window, L"open", address, nullptr,
// nullptr, SW_SHOWNORMAL).
std::intptr_t openThroughShell(const std::wstring& address);

}  // namespace rupina::platform
