// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QGuiApplication>
// A page's Qt has no threads, nor their pool.
#if QT_CONFIG(thread)
#include <QThreadPool>
#endif
#include <cstdlib>
#include <optional>

#include "rupina/effects/effects.hpp"
#include "rupina/platform/desktop_checks.hpp"
#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/identity.hpp"
#include "rupina/platform/qt_clock.hpp"
#include "rupina/platform/running_mark.hpp"
#include "rupina/platform/system.hpp"
#include "rupina/window/deferred_mci.hpp"
#include "rupina/window/display_settings.hpp"
#include "rupina/window/fonts.hpp"
#include "rupina/window/game_session.hpp"
#include "rupina/window/pictures.hpp"
#ifdef Q_OS_WASM
#include <string>
#include <utility>

#include "rupina/platform/page_file.hpp"
#include "rupina/window/late_pictures.hpp"
#include "rupina_late_pictures.hpp"
#endif
#include "startup_messages.hpp"

int main(int argc, char* argv[]) {
    // From the first moment to the last, the installer and the uninstaller
    // can see the game running and leave its files alone until it is closed.
    const rupina::platform::RunningMark running;
    rupina::platform::shareOneHeapAcrossThreads();
    // Without a display Qt cannot start: one line says so, not Qt's several.
    std::optional<rupina::app::StartupMessages> startup(std::in_place);
    // The game has no command line: nothing it is given, Qt's own options
    // included, changes it. Only the program's name goes on to Qt, which still
    // reads its environment variables, as a desktop expects.
    static char fallbackName[] = "rupinahp";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    rupina::window::useOnlyTheGameFacesUnlessTheDesignsAreInstalled();
    rupina::platform::leaveASessionBusThatDoesNotAnswer();
    std::optional<rupina::window::GameDisplaySettings> displaySettings(std::in_place);
    QApplication app(qtArgc, qtArgv);
    displaySettings.reset();
    startup.reset();
    if (const auto why = rupina::platform::whyTheScreenCannotShowTheGame()) {
        rupina::platform::writeFailureLine("cannot start: " + *why);
        return EXIT_FAILURE;
    }
    QApplication::setApplicationName(QString::fromUtf8(rupina::platform::kProgramName));
    QApplication::setApplicationVersion(QStringLiteral(RUPINA_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(rupina::platform::kAppId));
    // Qt spreads the scaling and converting of a large picture over a helper
    // thread per core, and keeps each helper for 30 s after its last job. The
    // game's picture work comes in bursts (the start, a resize, the
    // celebration), and between them each helper is memory held for nothing:
    // about a MiB apiece under Wine. They go a second after their last job.
#if QT_CONFIG(thread)
    QThreadPool::globalInstance()->setExpiryTimeout(1000);
#endif

    rupina::platform::QtClock clock;
    // The machine's own sound and browser, whichever system this is.
    const auto mci = rupina::platform::makeSystemMci();
    const auto browser = rupina::platform::makeSystemUrlLauncher();
    // The music waits for the window's first frame: starting the sound
    // backend would otherwise slow that frame down.
    rupina::window::DeferredMci sound(*mci);
    rupina::window::Services services{clock, sound, *browser, rupina::core::clockSeededUniform};
    const rupina::window::PictureLibrary pictures;

#ifdef Q_OS_WASM
    // The pictures of the win, which a page fetches after the first frame.
    rupina::window::LatePictures late(rupina::assets::kLatePicturesBytes,
                                      rupina::assets::kLatePicturesFingerprint);
#endif

    rupina::window::GameSession session(pictures, services, rupina::effects::attachEffects);
    QObject::connect(&session, &rupina::window::GameSession::closed, &app, &QCoreApplication::quit);
    QObject::connect(&session, &rupina::window::GameSession::firstFrame, &app, [&] {
        sound.release();
        rupina::platform::gameIsOnScreen();
#ifdef Q_OS_WASM
        // Asked for once the first frame is out, so that the frame never
        // shares the line with it; asked for once, whatever comes back. A win
        // before they are in shows what it has, and they join it as they come.
        rupina::platform::fetchBesideThePage(
            rupina::window::LatePictures::kFileName,
            [&late, &session](std::string file) {
                if (late.take(std::move(file)) && session.window())
                    session.window()->hiddenPicturesArrived();
            },
            &rupina::window::LatePictures::missed);
#endif
    });
    session.start();
    return QApplication::exec();
}
