// SPDX-License-Identifier: MIT
#include "rupina/effects/win_sequence.hpp"

#include "rupina/core/board.hpp"

namespace rupina::effects {

namespace {

constexpr window::BgrColor kBlack = 0x00000000;

}  // namespace

void winSequence(window::Form& form, window::Services& services) {
    window::FormParts& parts = form.parts();
    window::Control& finished = parts.finishedPicture;
    // A solved board celebrates once. Only a board whose pictures failed to
    // load (every cell as empty as the answers) can pass the check again; the
    // finished picture already showing says the party is on.
    if (finished.visible()) return;

    finished.setVisible(true);
    form.setBackColor(kBlack);
    form.copyPicture(core::koma(core::kFinalPiece), core::koma(core::kCells - 1));
    for (const window::FormParts::Firework& firework : parts.fireworks)
        firework.timer.setEnabled(true);
    parts.message.setVisible(true);
    parts.trailingDrop.setVisible(true);
    parts.leadingDrop.setVisible(true);
    parts.marqueeTimer.setEnabled(true);
    // Whichever of the three was waiting, no later tick may bring the
    // background music back over the success tune.
    for (platform::Timer* music : parts.musicTimers) music->setEnabled(false);
    services.mci.sendMci(R"(close "game.mp3")");
    services.mci.sendMci(R"(play "seikou.mp3")");
    // Without borders the sixteen pieces read as one picture.
    for (window::Control* cell : parts.cells) cell->setBorder(false);
    window::Control& title = parts.title;
    title.setForeColor(kWinTitleColour);
    const int k = core::RandomIndex(static_cast<int>(kWinMessages.size()), services.random);
    title.setText(QString::fromUtf8(kWinMessages[static_cast<std::size_t>(k)]));
    parts.clockTimer.setEnabled(false);
}

}  // namespace rupina::effects
