// SPDX-License-Identifier: MIT
// The author's home page as the desktop's browser receives it. Under a real
// display Qt starts `xdg-open`; the test tools put a fake one first on PATH
// that writes each address it is given to $RUPINA_BROWSER_LOG.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "event_loop.hpp"
#include "rupina/platform/qt_url_launcher.hpp"
#include "sound_files.hpp"

namespace rupina::platform {
namespace {

using test_support::spinFor;
using test_support::spinUntil;
using test_support::StderrCapture;
using Lines = std::vector<std::string>;

class QtUrlLauncherOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (QGuiApplication::platformName() != u"xcb") {
            missing =
                "no X display (platform is " + QGuiApplication::platformName().toStdString() + ")";
        } else if (log_.isEmpty()) {
            missing = "RUPINA_BROWSER_LOG is not set (scripts/test provides a fake browser)";
        }
        if (!missing.empty()) {
            if (test_support::servicesRequired()) {
                FAIL() << missing;
            }
            GTEST_SKIP() << missing;
        }
        QFile::remove(log_);
    }

    Lines browserLog() const {
        QFile file(log_);
        Lines lines;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty()) {
                    lines.push_back(line.toStdString());
                }
            }
        }
        return lines;
    }

    const QString log_ = qEnvironmentVariable("RUPINA_BROWSER_LOG");
    QtUrlLauncher launcher;
};

// Comes first: Qt remembers the browser it found for the rest of the process.
TEST_F(QtUrlLauncherOnDesktop, NoBrowserAtAllCostsOneLineAndNothingElse) {
    const QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    {
        const StderrCapture err;
        launcher.open(homePageUrl());
        spinFor(300);
        EXPECT_LE(err.lines().size(), 1U);
    }
    qputenv("PATH", path);
    EXPECT_TRUE(browserLog().empty());
}

TEST_F(QtUrlLauncherOnDesktop, TheHomePageReachesTheBrowserUnchanged) {
    launcher.open(homePageUrl());
    ASSERT_TRUE(spinUntil([&] { return !browserLog().empty(); }));
    spinFor(200);
    EXPECT_EQ(browserLog(), (Lines{std::string(homePageUrl())}));
}

TEST_F(QtUrlLauncherOnDesktop, AnAddressIsOneArgumentAndNoShellReadsIt) {
    // Through a shell the ';' and '&' would cut the address short and start
    // other commands.
    const std::string address = "https://rupina.example.com/a;b&c=$HOME";
    launcher.open(address);
    ASSERT_TRUE(spinUntil([&] { return !browserLog().empty(); }));
    spinFor(200);
    EXPECT_EQ(browserLog(), (Lines{address}));
}

TEST_F(QtUrlLauncherOnDesktop, AddressesThatAreNotWebPagesAreRefusedWithOneLineEach) {
    const std::vector<std::string> refused = {
        "",
        "rupina.example.com",
        "file:///etc/passwd",
        "ftp://rupina.example.com/",
        "javascript:alert(1)",
        "https://",
        "https://rupina example.com/",
        "--help",
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        const StderrCapture err;
        launcher.open(address);
        EXPECT_EQ(err.lines().size(), 1U);
    }
    spinFor(300);
    EXPECT_TRUE(browserLog().empty());
}

}  // namespace
}  // namespace rupina::platform
