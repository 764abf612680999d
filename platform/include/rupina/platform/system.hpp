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

}  // namespace rupina::platform
