// SPDX-License-Identifier: MIT
#include "rupina/platform/shell_url_launcher.hpp"
#include "rupina/platform/system.hpp"
#include "rupina/platform/winmm_mci.hpp"

namespace rupina::platform {

std::unique_ptr<Mci> makeSystemMci() {
    return std::make_unique<WinmmMci>();
}

std::unique_ptr<UrlLauncher> makeSystemUrlLauncher() {
    return std::make_unique<ShellUrlLauncher>();
}

// Windows' process heap is one heap for every thread already, and gives
// large freed blocks back by itself.
void shareOneHeapAcrossThreads() {}
void giveBackFreedMemory() {}
void gameIsOnScreen() {}

}  // namespace rupina::platform
