// SPDX-License-Identifier: MIT
// The pictures of the game live in the Qt resource system under :/pictures/
// (see CMakeLists.txt); this file only gives the static library a body.
#include "rupina_assets.h"
