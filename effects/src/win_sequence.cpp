#include "rupina/effects/win_sequence.hpp"

#include "rupina/core/board.hpp"

namespace rupina::effects {

namespace {

constexpr window::BgrColor kBlack = 0x00000000;

}  // namespace

void winSequence(window::Form& form, window::Services& services) {
    window::Control& finished = form.control("seikai", core::kFinishedPicture);
    // A solved board celebrates once. Only a board whose pictures failed to
    // load (every cell as empty as the answers) can pass the check again; the
    // finished picture already showing says the party is on.
    if (finished.visible()) return;

    finished.setVisible(true);
    form.setBackColor(kBlack);
    form.copyPicture(core::koma(core::kFinalPiece), core::koma(core::kCells - 1));
    form.timer("HnaT1").setEnabled(true);
    form.timer("Hnat2").setEnabled(true);
    form.timer("Hnat3").setEnabled(true);
    form.control("Mes").setVisible(true);
    form.control("kao").setVisible(true);
    form.control("Kao2").setVisible(true);
    form.timer("MesT").setEnabled(true);
    // Whichever of the three was waiting, no later tick may bring the
    // background music back over the success tune.
    form.timer("M1").setEnabled(false);
    form.timer("M2").setEnabled(false);
    form.timer("M3").setEnabled(false);
    services.mci.sendMci(R"(close "game.mp3")");
    services.mci.sendMci(R"(play "seikou.mp3")");
    // Without borders the sixteen pieces read as one picture.
    for (int cell = 0; cell < core::kCells; ++cell) form.control("koma", cell).setBorder(false);
    window::Control& title = form.control("Tai", 0);
    title.setForeColor(kWinTitleColour);
    const int k = core::RandomIndex(static_cast<int>(kWinMessages.size()), services.random);
    title.setText(QString::fromUtf8(kWinMessages[static_cast<std::size_t>(k)]));
    form.timer("T").setEnabled(false);
}

}  // namespace rupina::effects
