// SPDX-License-Identifier: MIT
#pragma once

// The desktop as the test's hands and eyes: xdotool finds windows and moves
// the pointer, the X server itself carries the close request, and Qt's screen
// grab takes the pictures.

#include <xcb/xcb.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rupina::e2e {

using WindowId = unsigned long;

// Runs xdotool with the arguments and returns what it printed, or nothing
// when it failed or took longer than `timeoutMs`.
std::optional<QString> xdotool(const QStringList& arguments, int timeoutMs = 10'000);

// The visible top-level windows of process `pid` whose title contains `name`;
// with `onlyVisible` false, also those made and not yet shown.
std::vector<WindowId> findWindows(qint64 pid, const QString& name, bool onlyVisible = true);

// Waits until process `pid` shows a window titled `name`, and returns it.
std::optional<WindowId> waitForWindow(qint64 pid, const QString& name, int timeoutMs);

// A left-button press and release at each point, in window coordinates, one
// after another in a single xdotool run.
bool clickAt(WindowId window, const std::vector<QPoint>& points);

QString windowTitle(WindowId window);
bool resizeWindow(WindowId window, int width, int height);
bool moveWindow(WindowId window, int x, int y);
// The size of the window's client area as the X server has it.
std::optional<QSize> windowSize(WindowId window);
// The window's place on the screen and its size; where there is a window
// manager, the frame is not included.
std::optional<QRect> windowGeometry(WindowId window);

// The window's client area as it stands on the screen. With an `area`, only
// that part is fetched from the X server (a wide window is megabytes a look)
// and the rest of the image is left black.
QImage grab(WindowId window, const QRect& area = {});

// Asks the window to close the way a window manager's close box does: a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
bool requestClose(WindowId window);

// The X atom of a name, XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name);

}  // namespace rupina::e2e
