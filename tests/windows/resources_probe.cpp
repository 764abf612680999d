// SPDX-License-Identifier: MIT
// A program that stands in for the game where Qt is not built: it carries
// the game's resources and, like the game, holds the running mark while it
// runs. Started with "hold" it says "held" once it holds the mark and runs
// until its input ends, so that a test can keep it open across an install
// or an uninstall; started otherwise it ends at once.
#include <windows.h>

#include <cstring>

#include "rupina/platform/running_mark.hpp"

int main(int argc, char* argv[]) {
    if (argc != 2 || std::strcmp(argv[1], "hold") != 0) return 0;
    const rupina::platform::RunningMark running;
    if (!running.held()) return 1;
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
    char byte = 0;
    DWORD read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1) {
    }
    return 0;
}
