// SPDX-License-Identifier: MIT
#include "rupina/platform/web_mci.hpp"

#include <emscripten.h>

// clang-format off
// The page's tunes are made on the first command, when the page is there.
EM_JS(void, rupina_send_tune_command, (int close, const char* name), {
    if (!Module.rupinaTunes) Module.rupinaTunes = RupinaTunes.forPage();
    Module.rupinaTunes.command(close ? 'close' : 'play', UTF8ToString(name));
});
// clang-format on

namespace rupina::platform {

void WebMci::sendMci(std::string_view command) {
    const auto parsed = readMciCommand(command);
    if (!parsed) return;
    rupina_send_tune_command(parsed->verb == MciCommand::Verb::close ? 1 : 0, parsed->name.c_str());
}

}  // namespace rupina::platform
