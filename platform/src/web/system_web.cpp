// SPDX-License-Identifier: MIT
#include <emscripten.h>

#include "rupina/platform/running_mark.hpp"
#include "rupina/platform/system.hpp"
#include "rupina/platform/web_mci.hpp"
#include "rupina/platform/web_url_launcher.hpp"

namespace rupina::platform {

std::unique_ptr<Mci> makeSystemMci() {
    return std::make_unique<WebMci>();
}

std::unique_ptr<UrlLauncher> makeSystemUrlLauncher() {
    return std::make_unique<WebUrlLauncher>();
}

// A page is never replaced under a player: nothing needs to see it running.
RunningMark::RunningMark() = default;
RunningMark::~RunningMark() = default;

// A page has one thread and the browser's own heap.
void shareOneHeapAcrossThreads() {}
void giveBackFreedMemory() {}

void gameIsOnScreen() {
    // clang-format off
    EM_ASM({ if (Module.rupinaGameIsOnScreen) Module.rupinaGameIsOnScreen(); });
    // clang-format on
}

}  // namespace rupina::platform
