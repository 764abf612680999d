// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for the sound and the browser that only write down what the game
// asked of them, in order.

#include <string>
#include <string_view>
#include <vector>

#include "rupina/platform/mci.hpp"
#include "rupina/platform/url_launcher.hpp"

namespace rupina::testing {

class RecordingMci final : public platform::Mci {
public:
    void sendMci(std::string_view command) override { sent.emplace_back(command); }
    std::vector<std::string> sent;
};

class RecordingUrlLauncher final : public platform::UrlLauncher {
public:
    void open(std::string_view url) override { opened.emplace_back(url); }
    std::vector<std::string> opened;
};

}  // namespace rupina::testing
