// SPDX-License-Identifier: MIT
#include "rupina/window/game_handlers.hpp"

#include <QPushButton>
#include <cmath>
#include <utility>
#include <vector>

#include "rupina/core/layouts.hpp"
#include "rupina/core/slide.hpp"

namespace rupina::window {

// Turns the window's clicks into moves on the board and passes the cells that changed to the form.
// The form is owned here while the window only points to it, so both must change over together. A
// restart is only signalled: the listener calls unload(), newForm() and load(), in that order.
GameHandlers::GameHandlers(GameWindow& window, std::unique_ptr<Form> form,
                           const PictureLibrary& pictures, Services& services)
    : window_(window), pictures_(pictures), services_(services), form_(std::move(form)) {
    connect(&window, &GameWindow::clicked, this, &GameHandlers::controlClicked);
    connect(&window.homePageButton(), &QPushButton::clicked, this, &GameHandlers::homePageClick);
    connect(&window.restartButton(), &QPushButton::clicked, this, &GameHandlers::restartClick);
}

GameHandlers::~GameHandlers() {
    unload();
}

void GameHandlers::load() {
    loaded_ = true;
    services_.mci.sendMci(R"(play "game.mp3")");
    form_->parts().musicTimers[0]->setEnabled(true);
    core::applyStartLayout(form_->board(), core::RandomIndex(core::kLayoutCount, services_.random));
    static constexpr int kAllCells[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The layout fills the board without telling the form, so all 16 cells are reported here.
    form_->cellsChanged(kAllCells);
}

void GameHandlers::unload() {
    // Closing the window and then destroying this object both lead here. The flag is cleared as it
    // is read, so the second call does nothing and the close commands go out once per load().
    if (!std::exchange(loaded_, false)) return;
    services_.mci.sendMci(R"(close "game.mp3")");
    services_.mci.sendMci(R"(close "seikou.mp3")");
    form_->disableTimers();
}

void GameHandlers::newForm() {
    auto fresh = std::make_unique<Form>(pictures_, services_.clock);
    // The window holds a plain pointer to its form, so it must switch to the fresh one while the
    // old one still exists.
    window_.showForm(*fresh);
    // Replacing the form deletes the old one, its timers and whatever hung
    // on them.
    form_ = std::move(fresh);
}

void GameHandlers::controlClicked(const Control& control) {
    if (control.slot() && control.slot()->array == core::Slot::Array::koma)
        komaClick(control.index());
}

void GameHandlers::komaClick(int index) {
    // The cell number goes through the scratch box on its way in, as the
    // form has always done it.
    QLineEdit& tem = window_.scratchBox();
    tem.setText(QString::number(index));
    const int cell = static_cast<int>(std::lround(tem.text().toDouble()));
    const std::vector<int> changed = core::onCellClicked(form_->board(), cell);
    form_->cellsChanged(changed);
    if (core::CompletionCheck(form_->board())) emit solved();
}

void GameHandlers::homePageClick() {
    services_.browser.open(platform::homePageUrl());
}

void GameHandlers::restartClick() {
    emit restartRequested();
}

}  // namespace rupina::window
