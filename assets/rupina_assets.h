// SPDX-License-Identifier: MIT
#pragma once

// The game's pictures, embedded through Qt's resource system. Any executable
// that links the rupina_assets target can open them by these paths:
//   :/pictures/tile00.jpg … :/pictures/tile14.jpg   tiles 0–14, 200×133 JPEG
//                                                    (not in a page's program: the
//                                                    page hands them over)
//   :/pictures/final.jpg                             the final piece, 200×133 JPEG
//   :/pictures/finished.jpg                          353×500 JPEG
//   :/pictures/hanabi0.gif, hanabi1.gif              fireworks A, B, 132×132 GIF
//   :/pictures/hanabi2.gif                           firework C, 259×266 GIF
//   :/pictures/kao.gif, kao2.gif                     water drops, 830×913 and 105×110 GIF
//   :/pictures/rupina.ico                            the program icon, 15 images
// and the game's two faces, subsets holding only the characters it shows:
//   :/fonts/rupina-gothic.otf                        "Rupina Gothic" Bold
//   :/fonts/rupina-pop.ttf                           "Rupina Pop"
// A web program holds neither icon, nor the pictures from final.jpg to
// kao2.gif: those come after the first frame, in rupina-late.rcc beside the
// page, under the same paths once it is registered.
