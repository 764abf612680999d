// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

namespace rupina::window {

// The window's icon from an .ico file, one picture for each size it holds
// (the most colours where a size comes in several depths), decoded only
// when asked for. The window system copies the pictures when the icon is
// set, so the game keeps none of them decoded while it is played: the
// largest alone weighs 256 KiB. A file that is not an icon gives Qt's own
// reading of it.
QIcon iconFromIcoFile(const QString& path);

}  // namespace rupina::window
