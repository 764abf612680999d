// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace rupina::platform {

// Opens a web address in the user's browser and returns at once; the result
// is ignored, so a missing browser simply has no effect.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual void open(std::string_view url) = 0;
};

// The author's home page, fixed when the game is built (an http or https
// address; configuration refuses anything else).
std::string_view homePageUrl();

}  // namespace rupina::platform
