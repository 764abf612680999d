// SPDX-License-Identifier: MIT
#include "rupina/platform/shell_url_launcher.hpp"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <utility>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/web_address.hpp"
#include "rupina/platform/wide_text.hpp"

namespace rupina::platform {

std::intptr_t openThroughShell(const std::wstring& address) {
    // 作者HP is clicked on the window's thread, so its active window is the
    // game's: the owner of anything the shell shows while it opens the page.
    const HINSTANCE result = ::ShellExecuteW(::GetActiveWindow(), L"open", address.c_str(), nullptr,
                                             nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<std::intptr_t>(result);
}

ShellUrlLauncher::ShellUrlLauncher() : ShellUrlLauncher(&openThroughShell) {}

ShellUrlLauncher::ShellUrlLauncher(Executor executor) : executor_(std::move(executor)) {}

void ShellUrlLauncher::open(std::string_view url) {
    // The shell opens whatever it is given: a web page, but as readily a
    // program or a file. Only a web address goes.
    const auto wide = isWebAddress(url) ? toWide(url) : std::nullopt;
    if (!wide) {
        writeFailureLine("not a web address: " + std::string(url));
        return;
    }
    // The shell says 32 or less when it could not open the address (no
    // browser registered, say). The game goes on either way.
    const std::intptr_t result = executor_(*wide);
    if (result <= 32) {
        writeFailureLine("the browser could not be started (shell error " + std::to_string(result) +
                         ")");
    }
}

}  // namespace rupina::platform
