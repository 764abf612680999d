// SPDX-License-Identifier: MIT
// The home page as the Windows shell receives it. A stand-in takes the place
// of ShellExecuteW, which would start a real browser.
#include "rupina/platform/shell_url_launcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rupina::platform {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

struct ShellStandIn {
    // Above 32, so a test that leaves it alone sees a shell that succeeded.
    std::intptr_t answer = 42;
    std::vector<std::wstring> opened;
    ShellUrlLauncher launcher{[this](const std::wstring& address) {
        opened.push_back(address);
        return answer;
    }};
};

TEST(ShellUrlLauncher, AWebAddressReachesTheShellUnchangedInUtf16) {
    ShellStandIn shell;
    CaptureStderr();
    shell.launcher.open(homePageUrl());
    // The nine escaped bytes are UTF-8 for three characters, which arrive as three UTF-16 units.
    shell.launcher.open("https://rupina.example.com/a;b&c=%20\xe3\x83\xab\xe3\x83\x94\xe3\x83\x8a");
    EXPECT_EQ(GetCapturedStderr(), "");
    // Widening char by char is right only for ASCII, and both calls must give iterators into the
    // same characters.
    const std::wstring home(homePageUrl().begin(), homePageUrl().end());
    EXPECT_EQ(shell.opened,
              (std::vector<std::wstring>{home, L"https://rupina.example.com/a;b&c=%20ルピナ"}));
}

TEST(ShellUrlLauncher, WhatIsNotAWebAddressNeverReachesTheShell) {
    ShellStandIn shell;
    // The last address starts like a web address, but the byte 0xff never occurs in UTF-8.
    for (const std::string address :
         {"", "notepad.exe", "file:///C:/Windows/notepad.exe", "C:\\Windows\\notepad.exe", "--help",
          "https://rupina.example.com/\xff"}) {
        SCOPED_TRACE(address);
        CaptureStderr();
        shell.launcher.open(address);
        const std::string err = GetCapturedStderr();
        // Searching back from position 0 can match only at the start, so 0 means the line begins
        // with these words.
        EXPECT_EQ(err.rfind("rupina: not a web address", 0), 0U) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_TRUE(shell.opened.empty());
}

TEST(ShellUrlLauncher, AShellThatCannotOpenTheAddressCostsOneLine) {
    struct Case {
        std::intptr_t answer;
        int lines;
    };
    // 2: no such file, 31: nothing associated, 32 is still a failure; above
    // 32 the shell went on with it.
    for (const Case c : {Case{0, 1}, Case{2, 1}, Case{31, 1}, Case{32, 1}, Case{33, 0}}) {
        SCOPED_TRACE(c.answer);
        ShellStandIn shell;
        // The callback reads the answer when called, so setting it after construction still
        // counts.
        shell.answer = c.answer;
        CaptureStderr();
        shell.launcher.open(homePageUrl());
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.lines) << err;
        // Even a failed open reaches the shell exactly once, with no second try.
        EXPECT_EQ(shell.opened.size(), 1U);
    }
}

}  // namespace
}  // namespace rupina::platform
