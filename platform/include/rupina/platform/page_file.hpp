// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace rupina::platform {

// What the program of a web page fetches from beside the page after it has
// started (a desktop game has every file with it, and fetches nothing).
//
// Asks the server once for `name`, relative to the page's own address, a few
// of the browser's frames from now (once the page shows the game), and asks
// nothing again, whatever comes back. Exactly one of the two is called,
// later and from the browser's event loop, never from inside this call:
// `arrived` with the file's bytes (a copy the callee keeps), or `failed` when
// the server answered anything but the file, or nothing at all.
void fetchBesideThePage(const std::string& name, std::function<void(std::string bytes)> arrived,
                        std::function<void()> failed);

}  // namespace rupina::platform
