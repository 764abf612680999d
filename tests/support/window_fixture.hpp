// SPDX-License-Identifier: MIT
#pragma once

// A game window on a virtual clock with recorders for sound and browser, and
// a random source a test can steer.

#include <QPoint>
#include <memory>

#include "fixture_pictures.hpp"
#include "game_inputs.hpp"
#include "named.hpp"
#include "recorders.hpp"
#include "rupina/platform/virtual_clock.hpp"
#include "rupina/window/game_session.hpp"
#include "solver.hpp"

namespace rupina::testing {

// The window pixel at the middle of a control's rectangle, where a player
// would click it.
inline QPoint centreOf(const window::TwipRect& r) {
    return window::drawnRect(r).center();
}

struct GameFixture {
    platform::VirtualClock clock;
    RecordingMci mci;
    RecordingUrlLauncher browser;
    double nextDraw = 0.0;
    window::Services services{clock, mci, browser, [this] { return nextDraw; }};
    static const window::PictureLibrary& pictures() { return gamePictures(); }
    std::unique_ptr<window::GameSession> session;
    int solvedCount = 0;

    explicit GameFixture(int layout = 0) {
        nextDraw = drawFor(layout, 3);
        session = std::make_unique<window::GameSession>(pictures(), services);
        session->start();
        QObject::connect(&window(), &window::GameWindow::solved, &window(),
                         [this] { ++solvedCount; });
    }

    window::GameWindow& window() { return *session->window(); }
    window::Form& form() { return window().form(); }

    void restart(int layout) {
        nextDraw = drawFor(layout, 3);
        session->restart();
    }

    Tiles tiles() { return tilesOf(form().board()); }
};

}  // namespace rupina::testing
