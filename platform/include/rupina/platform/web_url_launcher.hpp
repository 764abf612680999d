// SPDX-License-Identifier: MIT
#pragma once

#include "rupina/platform/url_launcher.hpp"

namespace rupina::platform {

// Opens the home page in a new tab of the browser the game is played in,
// with no way back to the game's page (noopener): the page opened cannot
// steer the game's tab. Only an ordinary web address is opened; anything else
// is one line on the console.
class WebUrlLauncher final : public UrlLauncher {
public:
    void open(std::string_view url) override;
};

}  // namespace rupina::platform
