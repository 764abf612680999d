// SPDX-License-Identifier: MIT
// The window at sizes other than its design size: what a change of the
// form's colour repaints, and where the window is put on the screen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include "game_fixture.hpp"
#include "paint_regions.hpp"

namespace rupina::window {
namespace {

using testing::GameFixture;

// The celebration turns the background black; in a stretched window the
// part far from the design area must turn black too, not stay cyan until
// something else happens to repaint it.
TEST(WindowSize, ABackgroundChangeRepaintsTheWholeClientAreaAtAnySize) {
    const QSize sizes[] = {GameWindow::designClientSize(), {4000, 541}, {800, 2600}, {3000, 3000}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        GameFixture game(0);
        GameWindow& window = game.window();
        window.resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        ASSERT_EQ(window.size(), size);

        testing::PaintRegions recorder(window);
        game.form().setBackColor(0);
        QCoreApplication::processEvents();
        const QRect unpainted = QRegion(window.rect()).subtracted(recorder.painted).boundingRect();
        EXPECT_TRUE(unpainted.isEmpty())
            << "not repainted: " << unpainted.width() << " x " << unpainted.height() << " at "
            << unpainted.x() << ", " << unpainted.y();

        // And what is on the screen: the far corners are black.
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        ASSERT_EQ(shot.size(), size);
        for (const QPoint p :
             {QPoint(size.width() - 1, size.height() - 1), QPoint(0, size.height() - 1),
              QPoint(size.width() - 1, 0), QPoint(size.width() / 2, size.height() - 2)})
            EXPECT_EQ(shot.pixelColor(p).name().toStdString(), "#000000")
                << "at " << p.x() << ", " << p.y();
    }
}

// "Centred" is the window as the player sees it, frame and title bar
// included, on the part of the screen that panels leave free.
TEST(WindowSize, TheWindowIsCentredFrameIncluded) {
    const QSize design = GameWindow::designClientSize();  // 793 x 541
    struct Case {
        const char* name;
        QRect area;
        QSize client;
        QMargins frame;
        QPoint frameTopLeft;
    };
    const Case cases[] = {
        {"no frame", {0, 0, 1920, 1080}, design, {}, {563, 269}},
        {"title bar and borders", {0, 0, 1920, 1080}, design, {4, 30, 4, 4}, {559, 252}},
        {"uneven borders", {0, 0, 1920, 1080}, design, {0, 24, 10, 0}, {558, 257}},
        {"a panel above and one on the left",
         {48, 32, 1872, 1048},
         design,
         {4, 30, 4, 4},
         {48 + 535, 32 + 236}},
        {"a second screen to the right",
         {1920, 0, 1280, 1024},
         design,
         {4, 30, 4, 4},
         {1920 + 239, 224}},
        // Bigger than the screen: the title bar stays on it, to be reached.
        {"a screen smaller than the window", {0, 0, 640, 480}, design, {4, 30, 4, 4}, {0, 0}},
        {"taller than the screen", {0, 20, 1920, 500}, design, {4, 30, 4, 4}, {559, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredFramePosition(c.area, c.client, c.frame), c.frameTopLeft) << c.name;
        // Cross-check: the frame's outer rectangle is centred, to the pixel.
        const QRect outer(c.frameTopLeft, c.client.grownBy(c.frame));
        if (c.area.contains(outer)) {
            EXPECT_LE(std::abs((outer.left() - c.area.left()) - (c.area.right() - outer.right())),
                      1)
                << c.name;
            EXPECT_LE(std::abs((outer.top() - c.area.top()) - (c.area.bottom() - outer.bottom())),
                      1)
                << c.name;
        }
    }
}

}  // namespace
}  // namespace rupina::window
