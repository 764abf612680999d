// SPDX-License-Identifier: MIT
// What the web page asks of the running game.
#include <emscripten/bind.h>

#include <QApplication>
#include <QWidget>

namespace {

// The page's device pixel ratio changed (the player zoomed the page, or moved
// it to another screen). Qt 6.4 makes its window's pixels anew at the new
// ratio on the next paint, but paints only what changed: the rest would be
// whatever that memory held. So the whole window is painted again.
void repaintEverything() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
}

}  // namespace

EMSCRIPTEN_BINDINGS(rupina_page) {
    emscripten::function("rupinaRepaint", &repaintEverything);
}
