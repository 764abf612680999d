// SPDX-License-Identifier: MIT
// Draws the game's opening window into a picture: the web page shows it at
// once, while the program is still on its way, so that a player on a slow
// line sees the advertisement in the first second. It is the game's own
// first frame, drawn by the game's own code: the window as a game is loaded,
// with the first of the three starting layouts and the clock at zero.
//
//   rupina_poster OUT.jpg
//
// QT_SCALE_FACTOR would give a design pixel more pixels; scripts/web leaves
// it at one: the poster shows only until the game's first frame, and every
// byte of it comes before that frame.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>

#include "rupina/effects/effects.hpp"
#include "rupina/platform/mci.hpp"
#include "rupina/platform/url_launcher.hpp"
#include "rupina/platform/virtual_clock.hpp"
#include "rupina/window/fonts.hpp"
#include "rupina/window/game_session.hpp"
#include "rupina/window/pictures.hpp"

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

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: rupina_poster OUT.jpg\n", stderr);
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
    const QImage poster = session.window()->grab().toImage();
    if (poster.isNull() || !poster.save(QString::fromLocal8Bit(argv[1]), "JPG", 80)) {
        std::fprintf(stderr, "rupina: could not write the poster to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
