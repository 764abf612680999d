// SPDX-License-Identifier: MIT
#include "rupina/platform/web_url_launcher.hpp"

#include <emscripten.h>

#include <string>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/web_address.hpp"

// clang-format off
EM_JS(void, rupina_open_in_new_tab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
});
// clang-format on

namespace rupina::platform {

// A refused address is only reported on the failure line; no tab opens and the caller is not told.
void WebUrlLauncher::open(std::string_view url) {
    if (!isWebAddress(url)) {
        writeFailureLine("not a web address: " + std::string(url));
        return;
    }
    // UTF8ToString() reads up to a terminating zero, which a string_view need not have.
    const std::string address(url);
    rupina_open_in_new_tab(address.c_str());
}

}  // namespace rupina::platform
