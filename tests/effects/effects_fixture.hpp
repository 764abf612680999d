// SPDX-License-Identifier: MIT
#pragma once

// A game window with every timed effect attached, on virtual time: sounds are
// written down with the moment they were sent, chance is scripted, and a win
// is played out with real clicks found by the test solver.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixture_pictures.hpp"
#include "game_inputs.hpp"
#include "named.hpp"
#include "recorders.hpp"
#include "rupina/effects/effects.hpp"
#include "rupina/platform/virtual_clock.hpp"
#include "rupina/window/game_window.hpp"
#include "solver.hpp"

namespace rupina::testing {

// The design's texts are written in UTF-8.
inline QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Every sound command with the virtual moment it went out.
class TimedMci final : public platform::Mci {
public:
    explicit TimedMci(const platform::VirtualClock& clock) : clock_(clock) {}
    void sendMci(std::string_view command) override {
        sent.emplace_back(clock_.now(), std::string(command));
        if (onSend) onSend(command);
    }
    std::vector<std::pair<std::int64_t, std::string>> sent;
    std::function<void(std::string_view)> onSend;

private:
    const platform::VirtualClock& clock_;
};

// Draws handed out in order from a script; once it runs dry, `fallback`.
struct ScriptedChance {
    std::deque<double> script;
    double fallback = 0.0;
    int taken = 0;
    double next() {
        ++taken;
        if (script.empty()) return fallback;
        const double draw = script.front();
        script.pop_front();
        return draw;
    }
};

// The world a game window talks to, on virtual time.
struct World {
    platform::VirtualClock clock;
    TimedMci mci{clock};
    RecordingUrlLauncher browser;
    ScriptedChance chance;
    window::Services services{clock, mci, browser, [this] { return chance.next(); }};

    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& entry : mci.sent) out.push_back(entry.second);
        return out;
    }
};

// One window built and loaded as a game builds it, effects attached before
// the load, never shown unless a test shows it.
struct EffectsGame {
    World world;
    std::unique_ptr<window::GameWindow> window;

    explicit EffectsGame(int layout = 0) {
        world.chance.script.push_back(drawFor(layout, 3));
        window = std::make_unique<window::GameWindow>(gamePictures(), world.services);
        effects::attachEffects(*window);
        window->load();
    }

    window::Form& form() { return window->form(); }
    window::FormParts& parts() { return form().parts(); }
    // By the form's own names, for cases written in them.
    window::Control& control(std::string_view name, int index = -1) {
        return namedControl(form(), name, index);
    }
    platform::Timer& timer(std::string_view name) { return namedTimer(form(), name); }
    void advance(std::int64_t ms) { world.clock.advance(ms); }

    // Plays the board to its solution with real clicks; the win sequence runs
    // inside the last one. `messageDraw` steers the congratulation.
    void playToWin(double messageDraw = 0.0) {
        const auto clicks = solve(tilesOf(form().board()));
        ASSERT_TRUE(clicks.has_value()) << "the starting board has no solution";
        world.chance.script.push_back(messageDraw);
        for (const int cell : *clicks) window->komaClick(cell);
        ASSERT_TRUE(form().parts().marqueeTimer.enabled()) << "the last click did not celebrate";
    }
};

}  // namespace rupina::testing
