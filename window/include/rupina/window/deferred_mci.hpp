// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rupina/platform/mci.hpp"

namespace rupina::window {

// Holds the sound commands a game sends before its window is on screen and
// passes them on, in the order they came, once it is released; from then on
// it passes every command straight through. The load step asks for the music
// before the window is shown, and getting the sound backend going would
// otherwise compete with the first frame for the processor. Whatever is
// still held when it goes away is passed on then, so a window closed before
// its first frame still closes what it played.
class DeferredMci final : public platform::Mci {
public:
    explicit DeferredMci(platform::Mci& target) : target_(target) {}
    ~DeferredMci() override;
    DeferredMci(const DeferredMci&) = delete;
    DeferredMci& operator=(const DeferredMci&) = delete;

    void sendMci(std::string_view command) override;

    // Sends what is held, in order; later calls do nothing.
    void release();

private:
    platform::Mci& target_;
    std::vector<std::string> held_;
    bool released_ = false;
};

}  // namespace rupina::window
