// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace rupina::platform {

// True for an ordinary web address and nothing else: http:// or https://
// (in any case), a host, and none of the characters that would need quoting
// or that a shell, a command line or a handler could read as something more
// (spaces, quotes, backslashes, control characters, <>`{}|^). Whatever opens
// the home page asks this first, so that no other scheme (file:, a script,
// an option) ever reaches a browser or the shell.
bool isWebAddress(std::string_view address);

}  // namespace rupina::platform
