// SPDX-License-Identifier: MIT
#pragma once

#include "rupina/window/game_handlers.hpp"

namespace rupina::effects {

// Hangs every timed effect on the game's freshly built form before its load
// step: T drives the clock, M1 to M3 the music loop, HnaT1, Hnat2 and Hnat3
// the fireworks, MesT the scrolling message, and a solved board the
// celebration.
// The handlers hold nothing but the form and the game's services; all state
// stays in the form's controls.
void attachEffects(window::GameHandlers& game);

}  // namespace rupina::effects
