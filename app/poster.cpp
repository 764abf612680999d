// SPDX-License-Identifier: MIT
// Draws the game's opening window for the web page, which shows it at once,
// while the program is still on its way, so that a player on a slow line
// sees the advertisement in the first second. It is the game's own first
// frame, drawn by the game's own code: the window as a game is loaded, with
// the first of the three starting layouts and the clock at zero.
//
//   rupina_poster OUT_DIR
//
// writes two files. poster.png is the window with every tile's picture left
// out (its cell filled with the window's background, its frame kept), in
// 256 colours: what is left is flat colour and lettering, a few KB. The
// page lays the tiles' own JPEGs over it from poster.json, the inner
// rectangle of every cell that shows one:
//   [{"picture": "tile03.jpg", "x": 77, "y": 113, "w": 115, "h": 77}, ...]
// The page fetches each tile once for the poster and hands the same bytes to
// the game, so that the poster costs the page next to nothing over the game.
//
// QT_SCALE_FACTOR would give a design pixel more pixels; scripts/web leaves
// it at one: the poster shows only until the game's first frame, and every
// byte of it comes before that frame.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "rupina/effects/effects.hpp"
#include "rupina/platform/mci.hpp"
#include "rupina/platform/url_launcher.hpp"
#include "rupina/platform/virtual_clock.hpp"
#include "rupina/window/fonts.hpp"
#include "rupina/window/form.hpp"
#include "rupina/window/game_session.hpp"
#include "rupina/window/game_window.hpp"
#include "rupina/window/label_painter.hpp"
#include "rupina/window/pictures.hpp"
#include "rupina/window/twips.hpp"

namespace {

// The poster is silent and opens nothing.
class NoSound final : public rupina::platform::Mci {
public:
    void sendMci(std::string_view) override {}
};
class NoBrowser final : public rupina::platform::UrlLauncher {
public:
    void open(std::string_view) override {}
};

bool fail(const QString& path) {
    std::fprintf(stderr, "rupina: could not write the poster's %s\n", qPrintable(path));
    return false;
}

// Takes every tile's picture out of `poster`, and says where each goes.
QJsonArray cutOutTiles(QImage& poster, const rupina::window::Form& form) {
    using namespace rupina::window;
    QJsonArray tiles;
    QPainter painter(&poster);
    for (const Control& c : form.controls()) {
        if (c.kind() != ControlKind::image || !c.visible()) continue;
        const auto picture = std::static_pointer_cast<const QtPicture>(c.picture());
        if (!picture) continue;
        // Inside the frame: the frame is drawn over the picture's edge.
        QRect inner = deviceRect(drawnRect(c.rect()), 1.0);
        if (c.border()) inner.adjust(1, 1, -1, -1);
        if (inner.isEmpty()) continue;
        painter.fillRect(inner, toQColor(form.backColor()));
        tiles.append(QJsonObject{
            {QStringLiteral("picture"),
             QFileInfo(QString::fromLatin1(picture->resource())).fileName()},
            {QStringLiteral("x"), inner.x()},
            {QStringLiteral("y"), inner.y()},
            {QStringLiteral("w"), inner.width()},
            {QStringLiteral("h"), inner.height()},
        });
    }
    return tiles;
}

bool writePoster(QImage poster, const rupina::window::Form& form, const QDir& out) {
    const QJsonArray tiles = cutOutTiles(poster, form);
    // Flat colour and lettering need no more than 256 colours; undithered,
    // the flat areas stay flat and pack small.
    const QImage few =
        poster.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QString picture = out.filePath(QStringLiteral("poster.png"));
    if (few.isNull() || !few.save(picture, "PNG", 0)) return fail(picture);
    const QString layout = out.filePath(QStringLiteral("poster.json"));
    QFile file(layout);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(tiles).toJson(QJsonDocument::Compact)) < 0 || !file.flush())
        return fail(layout);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: rupina_poster OUT_DIR\n", stderr);
        return 2;
    }
    rupina::window::useOnlyTheGameFacesUnlessTheDesignsAreInstalled();
    QApplication app(argc, argv);
    rupina::platform::VirtualClock clock;
    NoSound sound;
    NoBrowser browser;
    // The first starting layout: every poster of a build is the same.
    rupina::window::Services services{clock, sound, browser, [] { return 0.0; }};
    const rupina::window::PictureLibrary pictures;
    rupina::window::GameSession session(pictures, services, rupina::effects::attachEffects);
    session.start();
    QApplication::processEvents();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QImage poster = session.window()->grab().toImage();
    if (poster.isNull() || !out.exists()) {
        std::fprintf(stderr, "rupina: could not draw the poster into %s\n", argv[1]);
        return 1;
    }
    return writePoster(poster.convertToFormat(QImage::Format_RGB32), session.window()->form(), out)
               ? 0
               : 1;
}
