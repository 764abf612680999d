// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <cstddef>

#include "rupina/window/pictures.hpp"
#include "rupina/window/scaled_pictures.hpp"

namespace rupina::window {

class GameWindow;

// What start-up leaves until the window's first frame is out, so that the
// frame waits for none of it: the icon's full set of sizes, the decoded
// tiles given back once their scaled copies are made, then, one per turn of
// the event loop, the hidden pictures that are far larger than they are
// drawn, made ready for the win; and last the freed memory handed back.
class PicturePreparation final : public QObject {
    Q_OBJECT
public:
    PicturePreparation(GameWindow& window, ScaledPictures& scaled, const PictureLibrary& pictures);

    // At the window's first paint, before it draws: the rest is got ready
    // after that frame. Later calls do nothing.
    void firstPaint();

    // The hidden pictures have come after the first frame (on a web page,
    // where they are fetched once it is out): those far larger than drawn
    // are made ready now. Elsewhere they were there from the start and are
    // made ready after the first paint; then this does nothing.
    void hiddenPicturesArrived();

signals:
    // Once, right after the window's first frame has been painted.
    void firstFrame();

private:
    void firstFrameShown();
    // Decodes and scales the next hidden picture far larger than it is
    // drawn, then leaves the event loop a turn before the next one. The
    // others are made when the win first shows them.
    void prepareNextHiddenPicture();

    GameWindow& window_;
    ScaledPictures& scaled_;
    const PictureLibrary& pictures_;
    bool started_ = false;
    bool preparing_ = false;
    std::size_t next_ = 0;
};

}  // namespace rupina::window
