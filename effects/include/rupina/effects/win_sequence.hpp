// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>

#include "rupina/window/form.hpp"
#include "rupina/window/services.hpp"

namespace rupina::effects {

// The congratulations the title can turn into, one picked at random.
inline constexpr std::array<const char*, 7> kWinMessages{
    "やったね、ありがとう", "おめでとう、完成です",           "よくできました。あっぱれ",
    "すごいすごい完璧だ",   "いいですね。その調子でもう一回", "ホームページもよろしく→",
    "ルピナパズルでした",
};

// The title's colour during the celebration: pink.
inline constexpr window::BgrColor kWinTitleColour = 0x00FF80FF;

// Turns a solved board into the celebration, all in one go: the finished
// picture, a black background, the last piece, fireworks, the scrolling
// message, the success tune in place of the music, borderless tiles, a pink
// congratulation for a title, and a stopped clock.
void winSequence(window::Form& form, window::Services& services);

}  // namespace rupina::effects
