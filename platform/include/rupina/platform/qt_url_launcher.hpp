// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "rupina/platform/url_launcher.hpp"

namespace rupina::platform {

// Opens the address in the desktop's default browser through Qt, which starts
// the browser as a separate program with the address as its one argument,
// never through a shell. Only http and https addresses are opened; anything
// else, or no browser at all, costs one line on stderr and nothing more.
//
// Needs a running QGuiApplication.
class QtUrlLauncher final : public UrlLauncher {
public:
    void open(std::string_view url) override;
};

}  // namespace rupina::platform
