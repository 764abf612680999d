// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <memory>

#include "rupina/window/form.hpp"
#include "rupina/window/game_window.hpp"
#include "rupina/window/services.hpp"

namespace rupina::window {

// The game's own handlers on its one window: the load step, the unload
// step, a fresh form for each game, the click of the koma array into the
// puzzle and the win it may bring, and the two buttons. They keep nothing
// between events but the form, whose controls hold the game's state.
class GameHandlers final : public QObject {
    Q_OBJECT
public:
    // Takes the clicks and buttons of `window`, which shows `form`.
    GameHandlers(GameWindow& window, std::unique_ptr<Form> form, const PictureLibrary& pictures,
                 Services& services);
    // Unloads a game still loaded.
    ~GameHandlers() override;

    Form& form() { return *form_; }
    const Form& form() const { return *form_; }
    Services& services() { return services_; }

    // Starts a game: music, the music chain, a starting board.
    void load();
    // Ends one: both sounds closed and the form's timers stopped. Runs once a
    // game, whichever way the game ends.
    void unload();
    // A fresh form from the design table for the next game, on the window
    // as it was built: every control and timer in its design state, and what
    // was hung on the old form's timers and signals gone with it.
    void newForm();

    // The click handler of the koma array.
    void komaClick(int index);
    // The buttons' click handlers: Command1 opens the author's home page,
    // Command2 asks for the game to start over.
    void homePageClick();
    void restartClick();

signals:
    // A click has solved the board. What belongs to one game connects to it
    // with the form as its context, so that a restart takes it away with the
    // form.
    void solved();
    // The restart button asks for a new game.
    void restartRequested();

private:
    // The window's click on one of the form's images or labels.
    void controlClicked(const Control& control);

    GameWindow& window_;
    const PictureLibrary& pictures_;
    Services& services_;
    std::unique_ptr<Form> form_;
    bool loaded_ = false;
};

}  // namespace rupina::window
