// SPDX-License-Identifier: MIT
#include "rupina/window/picture_preparation.hpp"

#include <QImageReader>
#include <QTimer>

#include "rupina/platform/system.hpp"
#include "rupina/window/game_window.hpp"
#include "rupina/window/twips.hpp"
#include "rupina/window/window_icon.hpp"

namespace rupina::window {

namespace {

// How many times more pixels than it is drawn with a hidden picture must have
// to be made ready before the win.
constexpr qreal kPreparedAheadFrom = 8;

}  // namespace

PicturePreparation::PicturePreparation(GameWindow& window, ScaledPictures& scaled,
                                       const PictureLibrary& pictures)
    : QObject(&window), window_(window), scaled_(scaled), pictures_(pictures) {}

void PicturePreparation::firstPaint() {
    if (std::exchange(started_, true)) return;
    // The first frame is on its way, and goes out to the screen before the
    // event loop turns again: the rest can be got ready after it.
    QTimer::singleShot(0, this, &PicturePreparation::firstFrameShown);
#ifndef Q_OS_WASM
    hiddenPicturesArrived();
#endif
}

void PicturePreparation::hiddenPicturesArrived() {
    // A page draws its frame inside the browser's animation frame, and these
    // turns of the event loop would come before the browser's next frame and
    // hold back the game's showing; its hidden pictures come after that
    // frame in any case, and are made ready when they do.
    if (std::exchange(preparing_, true)) return;
    QTimer::singleShot(0, this, &PicturePreparation::prepareNextHiddenPicture);
}

void PicturePreparation::firstFrameShown() {
    // The first frame drew every tile at both of its sizes; their scaled
    // copies are what is drawn from now on.
    pictures_.dropDecodedPixels();
#ifndef Q_OS_WASM
    // A page shows no window icon: a web build carries none.
    window_.setWindowIcon(iconFromIcoFile(QStringLiteral(":/pictures/rupina.ico")));
#endif
    emit firstFrame();
}

void PicturePreparation::prepareNextHiddenPicture() {
    const auto controls = window_.form().controls();
    while (next_ < controls.size()) {
        const Control& c = controls[next_++];
        if (c.kind() != ControlKind::image || c.visible()) continue;
        const auto picture = std::static_pointer_cast<const QtPicture>(c.picture());
        const QRect target = drawnRect(c.rect());
        if (!picture || target.isEmpty()) continue;
        // Decoding takes time by the picture's own size, and its copy weighs
        // what it is drawn at. Only a picture far larger than it is drawn is
        // made ready ahead: the large water drop (830 x 913, drawn at 65 x 79)
        // takes 8 ms to decode and keeps 20 KB. The finished picture and the
        // fireworks take 0.5-2.5 ms each but weigh 0.7 MB together, which
        // the game does not hold while it is played: they are made when the
        // win first shows them.
        const QSize source = QImageReader(QString::fromLatin1(picture->resource())).size();
        const qreal ratio = window_.devicePixelRatioF();
        if (qreal(source.width()) * source.height() <
            kPreparedAheadFrom * target.width() * target.height() * ratio * ratio)
            continue;
        scaled_.at(*picture, deviceRect(target, ratio).size(), ratio);
        QTimer::singleShot(0, this, &PicturePreparation::prepareNextHiddenPicture);
        return;
    }
    // Start-up is over: the window is on screen with its icon, and what is
    // shown ahead is ready.
    platform::giveBackFreedMemory();
}

}  // namespace rupina::window
