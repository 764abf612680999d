// SPDX-License-Identifier: MIT
// The game as a player runs it (Qt's clock, the real window, every effect),
// with the sound written down instead of played so that only the window's own
// work is measured. With --celebrate the board is solved by clicks as soon as
// the window is up, and the celebration runs from then on.
//
// It runs until killed; bench/effects/cpu measures it from outside. With
// --paint-stats it also writes, every ten seconds, how many paints the window
// had and how many pixels they covered, to see what each tick costs.

#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "fixture_pictures.hpp"
#include "recorders.hpp"
#include "rupina/effects/effects.hpp"
#include "rupina/platform/qt_clock.hpp"
#include "rupina/window/game_session.hpp"
#include "solver.hpp"

namespace {

bool solveByClicks(rupina::window::GameHandlers& game) {
    const auto clicks = rupina::testing::solve(rupina::testing::tilesOf(game.form().board()));
    if (!clicks) return false;
    for (const int cell : *clicks) game.komaClick(cell);
    return game.form().parts().marqueeTimer.enabled();
}

// Counts the window's paints: how many, the pixels their regions cover and
// the pixels of their bounding rectangles.
class PaintCounter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto* paint = static_cast<const QPaintEvent*>(event);
            ++paints_;
            for (const QRect& r : paint->region()) regionPixels_ += qint64{r.width()} * r.height();
            boundingPixels_ += qint64{paint->rect().width()} * paint->rect().height();
        }
        return QObject::eventFilter(watched, event);
    }
    void report() {
        std::fprintf(stderr, "paints %lld, region %lld px, bounding %lld px\n",
                     static_cast<long long>(paints_), static_cast<long long>(regionPixels_),
                     static_cast<long long>(boundingPixels_));
        paints_ = regionPixels_ = boundingPixels_ = 0;
    }

private:
    qint64 paints_ = 0;
    qint64 regionPixels_ = 0;
    qint64 boundingPixels_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    bool celebrate = false;
    bool paintStats = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--celebrate") == 0) {
            celebrate = true;
        } else if (std::strcmp(argv[i], "--paint-stats") == 0) {
            paintStats = true;
        } else {
            std::fprintf(stderr, "usage: %s [--celebrate] [--paint-stats]\n", argv[0]);
            return 2;
        }
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    rupina::platform::QtClock clock;
    rupina::testing::RecordingMci mci;
    rupina::testing::RecordingUrlLauncher browser;
    rupina::window::Services services{clock, mci, browser, rupina::core::clockSeededUniform};
    const rupina::window::PictureLibrary pictures;
    rupina::window::GameSession session(pictures, services, rupina::effects::attachEffects);
    QObject::connect(&session, &rupina::window::GameSession::closed, &app, &QCoreApplication::quit);
    session.start();
    PaintCounter counter;
    QTimer reportTimer;
    if (paintStats) {
        session.window()->installEventFilter(&counter);
        QObject::connect(&reportTimer, &QTimer::timeout, &counter,
                         [&counter] { counter.report(); });
        reportTimer.start(10'000);
    }

    if (celebrate && !solveByClicks(*session.handlers())) {
        std::fprintf(stderr, "rupina_effects_bench: the board could not be solved\n");
        return 1;
    }
    // The measuring script waits for this line before it starts counting.
    std::printf("%s\n", celebrate ? "celebrating" : "idle");
    std::fflush(stdout);
    return QApplication::exec();
}
