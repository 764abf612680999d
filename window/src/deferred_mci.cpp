// SPDX-License-Identifier: MIT
#include "rupina/window/deferred_mci.hpp"

#include <utility>

namespace rupina::window {

// Queues commands until release() or destruction forwards them in arrival order, then passes later
// ones straight through; released_ makes a second release do nothing.
DeferredMci::~DeferredMci() {
    release();
}

void DeferredMci::sendMci(std::string_view command) {
    if (released_) {
        target_.sendMci(command);
        return;
    }
    held_.emplace_back(command);
}

void DeferredMci::release() {
    if (released_) return;
    released_ = true;
    for (const std::string& command : std::exchange(held_, {})) target_.sendMci(command);
}

}  // namespace rupina::window
