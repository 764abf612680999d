// SPDX-License-Identifier: MIT
// The end-to-end tests look at the real game on the X display, so the test
// program itself is a Qt client of that display (for its screen grabs). Tests
// that need no display still run without one.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers the game checks its own leaks at its exit, and its exit
// code says how that went. This program only drives it; the leak check at its
// own exit looks at nothing of the game's, and now and then the checker's
// thread-stopping helper crashed there on a test that had passed.
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QGuiApplication> app;
    if (!GTEST_FLAG_GET(list_tests)) {
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
