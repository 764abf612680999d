// SPDX-License-Identifier: MIT
// The one main() of the test programs that need Qt: one QApplication for the
// whole run. QT_QPA_PLATFORM chooses where it draws; left unset, that is Qt's
// offscreen platform, or, for a program that looks at the real game on the
// display (built with RUPINA_TEST_ON_DISPLAY), the X display when there is
// one, so that its tests that need no display still run without one. Listing
// the tests, as CTest does at build time, needs no application at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!GTEST_FLAG_GET(list_tests)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
#ifdef RUPINA_TEST_ON_DISPLAY
            const bool onDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
#else
            const bool onDisplay = false;
#endif
            qputenv("QT_QPA_PLATFORM", onDisplay ? "xcb" : "offscreen");
        }
        app = std::make_unique<QApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
