// SPDX-License-Identifier: MIT
// The platform tests need a running Qt application: timers, media players and
// the desktop services all hang off it. Which display it talks to is chosen
// by QT_QPA_PLATFORM in the test's environment; without one (as when CTest
// lists the tests at build time) it runs offscreen rather than failing to
// find a display.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
