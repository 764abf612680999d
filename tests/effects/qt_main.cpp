// SPDX-License-Identifier: MIT
// The effects run on a real game window, so the tests need a QApplication.
// Without a display (as when CTest lists the tests at build time) it runs
// offscreen rather than failing to find one.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
