// SPDX-License-Identifier: MIT
#include "rupina/platform/mp3_mci.hpp"
#include "rupina/platform/qt_url_launcher.hpp"
#include "rupina/platform/running_mark.hpp"
#include "rupina/platform/system.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rupina::platform {

std::unique_ptr<Mci> makeSystemMci() {
    return std::make_unique<Mp3Mci>();
}

std::unique_ptr<UrlLauncher> makeSystemUrlLauncher() {
    return std::make_unique<QtUrlLauncher>();
}

// A Debian package is replaced under a running game without harm: nothing
// needs to see it running.
RunningMark::RunningMark() = default;
RunningMark::~RunningMark() = default;

void shareOneHeapAcrossThreads() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

void giveBackFreedMemory() {
#ifdef __GLIBC__
    // Every whole page of free memory in the heap, not only its top.
    malloc_trim(0);
#endif
}

void gameIsOnScreen() {}

}  // namespace rupina::platform
