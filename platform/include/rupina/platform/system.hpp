// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "rupina/platform/mci.hpp"
#include "rupina/platform/url_launcher.hpp"

namespace rupina::platform {

// The machine's own sound and browser, whichever system the game was built
// for: on Linux the tunes play through libmpg123 and PulseAudio and the
// desktop's browser opens the page; on Windows winmm plays them and the
// shell opens the page. The build picks the one file that makes these.
std::unique_ptr<Mci> makeSystemMci();
std::unique_ptr<UrlLauncher> makeSystemUrlLauncher();

// Makes every thread allocate from one heap. The sound threads allocate
// little, and seldom: one heap shared by all spares each of them an arena of
// its own, half a MiB between them. Called first thing, before any thread.
void shareOneHeapAcrossThreads();

// Hands back to the system the memory that start-up used and freed. The C
// library keeps freed memory in the middle of its heap for the next
// allocation; decoding the pictures and the faces leaves about a MiB of it,
// which the game, once started, never needs again.
void giveBackFreedMemory();

// The game's first frame is on screen. A web page then takes away the
// poster it showed while the program loaded; elsewhere nothing happens.
void gameIsOnScreen();

}  // namespace rupina::platform
