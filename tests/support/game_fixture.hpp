// SPDX-License-Identifier: MIT
#pragma once

// A game as the program runs it, through its session, on virtual time: the
// sound commands are written down with the moment they went out, the browser
// only writes down what it was asked to open, and chance follows a script.
// What a test hangs on each game's form (the timed effects, or nothing) is
// its own choice.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixture_pictures.hpp"
#include "game_inputs.hpp"
#include "named.hpp"
#include "recorders.hpp"
#include "rupina/platform/virtual_clock.hpp"
#include "rupina/window/game_session.hpp"
#include "solver.hpp"

namespace rupina::testing {

// The design's texts are written in UTF-8.
inline QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The window pixel at the middle of a control's rectangle, where a player
// would click it.
inline QPoint centreOf(const window::TwipRect& r) {
    return window::drawnRect(r).center();
}

// Every sound command with the virtual moment it went out.
class TimedMci final : public platform::Mci {
public:
    explicit TimedMci(const platform::VirtualClock& clock) : clock_(clock) {}
    void sendMci(std::string_view command) override {
        sent.emplace_back(clock_.now(), std::string(command));
        if (onSend) onSend(command);
    }
    // The commands alone, in order.
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& entry : sent) out.push_back(entry.second);
        return out;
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

struct GameFixture {
    platform::VirtualClock clock;
    TimedMci mci{clock};
    RecordingUrlLauncher browser;
    ScriptedChance chance;
    window::Services services{clock, mci, browser, [this] { return chance.next(); }};
    std::unique_ptr<window::GameSession> session;
    // Wins the window has reported, over all its games.
    int solvedCount = 0;
    // Games begun: each one's form has what the test hangs on it hung on
    // it once, just before its load step.
    int gamesStarted = 0;

    // Starts a game on starting layout `layout`; `attach` is hung on every
    // game's form before its load step, as the program hangs the effects.
    explicit GameFixture(int layout = 0, std::function<void(window::GameHandlers&)> attach = {}) {
        chance.script.push_back(drawFor(layout, 3));
        session = std::make_unique<window::GameSession>(
            gamePictures(), services,
            [this, attach = std::move(attach)](window::GameHandlers& game) {
                ++gamesStarted;
                if (attach) attach(game);
            });
        session->start();
        QObject::connect(&handlers(), &window::GameHandlers::solved, &handlers(),
                         [this] { ++solvedCount; });
    }

    window::GameWindow& window() { return *session->window(); }
    // The game's handlers: the koma click, the buttons, load and unload.
    window::GameHandlers& handlers() { return *session->handlers(); }
    window::Form& form() { return handlers().form(); }
    window::FormParts& parts() { return form().parts(); }
    // By the form's own names, for cases written in them.
    window::Control& control(std::string_view name, int index = -1) {
        return namedControl(form(), name, index);
    }
    platform::Timer& timer(std::string_view name) { return namedTimer(form(), name); }
    void advance(std::int64_t ms) { clock.advance(ms); }

    // The restart button's work, the next game on starting layout `layout`.
    void restart(int layout) {
        chance.script.push_back(drawFor(layout, 3));
        session->restart();
    }

    Tiles tiles() { return tilesOf(form().board()); }
};

}  // namespace rupina::testing
