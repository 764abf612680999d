// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "rupina/platform/mci.hpp"

namespace rupina::platform {

// The game's sound commands on a web page: each one checked as on the other
// systems, then handed to the page's tunes (src/web/tunes.js, loaded into
// the program ahead of its code), which play them through <audio> elements.
// Nothing waits: the browser fetches and decodes on its own, and the page's
// side keeps the command rules (a later command for a name replaces one
// still waiting). A command the game does not know is one line on the
// console and nothing else.
class WebMci final : public Mci {
public:
    void sendMci(std::string_view command) override;
};

}  // namespace rupina::platform
