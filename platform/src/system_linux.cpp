// SPDX-License-Identifier: MIT
#include "rupina/platform/mp3_mci.hpp"
#include "rupina/platform/qt_url_launcher.hpp"
#include "rupina/platform/system.hpp"

namespace rupina::platform {

// Gives callers the Linux choice of each system service behind its general interface, as a new
// object the caller owns.
std::unique_ptr<Mci> makeSystemMci() {
    return std::make_unique<Mp3Mci>();
}

std::unique_ptr<UrlLauncher> makeSystemUrlLauncher() {
    return std::make_unique<QtUrlLauncher>();
}

}  // namespace rupina::platform
