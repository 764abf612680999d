// SPDX-License-Identifier: MIT
// A shared library under the name of one of the player's, with none of the
// functions the player looks for in it.
extern "C" int rupina_stand_in() {
    return 0;
}
