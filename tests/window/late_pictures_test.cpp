// SPDX-License-Identifier: MIT
// The hidden pictures as a web page has them: not there when the window
// first draws, then in a resource file registered while the game runs. Here
// they open from paths of their own (":/late-test/..."), which nothing holds
// until the test's copy of that file is taken.

#include "rupina/window/late_pictures.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "game_fixture.hpp"
#include "paint_regions.hpp"
#include "pixels.hpp"
#include "rupina_late_pictures.hpp"

namespace rupina::window {
namespace {

// Each hidden picture under ":/late-test" in place of ":", at the path it
// has in the game's resources; the tiles where the game has them.
const char* latePath(PictureId id) {
    static std::map<PictureId, std::string> moved;
    const char* path = resourcePath(id);
    const int n = static_cast<int>(id);
    const int tile0 = static_cast<int>(PictureId::tile0);
    if (!path || (n >= tile0 && n < tile0 + 15)) return path;
    std::string& late = moved[id];
    if (late.empty()) late = std::string(":/late-test") + (path + 1);
    return late.c_str();
}

std::string builtFile() {
    QFile file(QStringLiteral(RUPINA_LATE_TEST_FILE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

LatePictures builtLatePictures() {
    return LatePictures(assets::kLatePicturesBytes, assets::kLatePicturesFingerprint);
}

// A game whose hidden pictures are not there yet.
struct LateGame {
    const PictureLibrary pictures{latePath};
    platform::VirtualClock clock;
    testing::RecordingMci mci;
    testing::RecordingUrlLauncher browser;
    Services services{clock, mci, browser, [] { return testing::drawFor(0, 3); }};
    GameSession session{pictures, services};

    LateGame() { session.start(); }
    GameWindow& window() { return *session.window(); }
    Form& form() { return session.handlers()->form(); }
    // What the win shows of the hidden pictures at once: the finished
    // picture, and the final piece copied into the last cell.
    void showTheWin() {
        form().parts().finishedPicture.setVisible(true);
        form().copyPicture(core::koma(core::kFinalPiece), core::koma(core::kCells - 1));
    }
};

// Inside an image's border, how far what the window shows is from a picture.
double shownAgainst(const QImage& shot, const TwipRect& area, const core::PictureRef& picture) {
    return testing::pictureDifference(shot, drawnRect(area), testing::imageOf(picture),
                                      testing::insideBorder);
}

TEST(LatePictures, PicturesShownBeforeTheyArriveAreDrawnWhenTheyDo) {
    LateGame game;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window()));
    const core::PictureRef finished = game.pictures.get(PictureId::finished);
    const core::PictureRef finalPiece = game.pictures.get(PictureId::finalPiece);
    ASSERT_TRUE(finished && finalPiece);
    game.showTheWin();
    const TwipRect finishedRect = game.form().parts().finishedPicture.rect();
    const TwipRect lastCell = komaRect(core::kCells - 1);

    // Not there yet: neither is drawn, and drawing again changes nothing
    // (the window has filed them as pictures that draw nothing).
    QImage shot = game.window().grab().toImage();
    // Where the finished picture would be, the preview's tiles show through.
    EXPECT_GT(shownAgainst(shot, finishedRect, finished), 40.0);
    EXPECT_TRUE(testing::isCyan(shot.pixelColor(testing::centreOf(lastCell))));

    LatePictures late = builtLatePictures();
    ASSERT_TRUE(late.take(builtFile()));
    shot = game.window().grab().toImage();
    EXPECT_TRUE(testing::isCyan(shot.pixelColor(testing::centreOf(lastCell))));

    // Told they are in, the window paints both where they are shown, and
    // they are the pictures the form had all along.
    QCoreApplication::processEvents();
    std::optional<testing::PaintRegions> painted(game.window());
    game.window().hiddenPicturesArrived();
    QTRY_VERIFY_WITH_TIMEOUT(painted->painted.contains(repaintRect(finishedRect)), 10'000);
    EXPECT_TRUE(painted->painted.contains(repaintRect(lastCell)));
    // The tiles were never forgotten: only what drew nothing is drawn anew.
    EXPECT_FALSE(painted->painted.intersects(repaintRect(komaRect(0))));
    painted.reset();
    EXPECT_EQ(game.form().parts().finishedPicture.picture(), finished);
    EXPECT_EQ(game.form().board().picture(core::koma(core::kCells - 1)), finalPiece);
    shot = game.window().grab().toImage();
    EXPECT_LT(shownAgainst(shot, finishedRect, finished), 12.0);
    EXPECT_LT(shownAgainst(shot, lastCell, finalPiece), 12.0);

    // A restart meanwhile changes nothing: the next win has them at once.
    game.session.restart();
    game.showTheWin();
    shot = game.window().grab().toImage();
    EXPECT_LT(shownAgainst(shot, finishedRect, finished), 12.0);
}

TEST(LatePictures, AFileThatIsNotTheBuiltOneIsTurnedAwayWithOneLine) {
    const std::string built = builtFile();
    ASSERT_EQ(built.size(), assets::kLatePicturesBytes);
    std::string flipped = built;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
    const std::string errorPage = "<html><body>404 Not Found</body></html>";
    struct Case {
        const char* what;
        std::string file;
        // The stamp the program was built with; a file that matches its
        // stamp yet is no resource file is left to Qt to turn away.
        bool stampOfTheFile = false;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"cut short", built.substr(0, built.size() / 2)},
        {"one byte changed", flipped},
        {"a server's page", errorPage},
        {"longer", built + "x"},
        {"no resource file", errorPage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LatePictures late = c.stampOfTheFile
                                ? LatePictures(c.file.size(), LatePictures::fingerprintOf(c.file))
                                : builtLatePictures();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(late.take(c.file));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("rupina: ", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(latePath(PictureId::dropLarge))));
    }
}

TEST(LatePictures, TheFileIsTakenOnceAndLetGoWithItsHolder) {
    const QString kao = QString::fromLatin1(latePath(PictureId::dropLarge));
    {
        LatePictures late = builtLatePictures();
        ASSERT_TRUE(late.take(builtFile()));
        EXPECT_TRUE(QFile::exists(kao));
        // A second copy changes nothing, and the pictures stay readable.
        EXPECT_FALSE(late.take(builtFile()));
        EXPECT_FALSE(QImage(kao).isNull());
    }
    EXPECT_FALSE(QFile::exists(kao));
}

// What never arrives leaves a win that draws what it has, and a window that
// keeps working.
TEST(LatePictures, AWinWithoutThemDrawsTheRestAndKeepsGoing) {
    LateGame game;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window()));
    game.showTheWin();
    const QImage shot = game.window().grab().toImage();
    EXPECT_TRUE(testing::isCyan(shot.pixelColor(testing::centreOf(komaRect(core::kCells - 1)))));
    EXPECT_LT(shownAgainst(shot, komaRect(0), game.form().board().picture(core::koma(0))), 12.0);
    game.session.restart();
    EXPECT_LT(shownAgainst(game.window().grab().toImage(), komaRect(0),
                           game.form().board().picture(core::koma(0))),
              12.0);
}

}  // namespace
}  // namespace rupina::window
