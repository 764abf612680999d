// SPDX-License-Identifier: MIT
// What waits for the window's first frame: the music the load step asks for,
// and the icon's full set of sizes. The time limit that stands in for a frame
// that never comes runs on the game's clock, here a virtual one: it passes
// only when a test moves that clock.

#include <gtest/gtest.h>

#include <QIcon>
#include <QTest>
#include <memory>

#include "game_fixture.hpp"
#include "rupina/window/deferred_mci.hpp"

namespace rupina::window {
namespace {

using testing::GameFixture;
using Sent = std::vector<std::string>;

const std::string kPlay = R"(play "game.mp3")";
const std::string kCloseGame = R"(close "game.mp3")";
const std::string kCloseSeikou = R"(close "seikou.mp3")";

TEST(DeferredMci, HoldsCommandsUntilReleasedThenPassesEveryOneOnInOrder) {
    testing::RecordingMci target;
    DeferredMci deferred(target);
    deferred.sendMci(kPlay);
    deferred.sendMci(kCloseGame);
    deferred.sendMci(kPlay);
    EXPECT_TRUE(target.sent.empty());

    deferred.release();
    EXPECT_EQ(target.sent, (Sent{kPlay, kCloseGame, kPlay}));
    deferred.sendMci(kCloseSeikou);
    deferred.release();  // a second release sends nothing twice
    EXPECT_EQ(target.sent, (Sent{kPlay, kCloseGame, kPlay, kCloseSeikou}));
}

TEST(DeferredMci, WhatIsStillHeldGoesOutWhenItGoesAway) {
    testing::RecordingMci target;
    {
        DeferredMci deferred(target);
        deferred.sendMci(kPlay);
        deferred.sendMci(kCloseGame);
        deferred.sendMci(kCloseSeikou);
    }
    EXPECT_EQ(target.sent, (Sent{kPlay, kCloseGame, kCloseSeikou}));
}

// A game as the program assembles it: the sound held back until the
// session reports the first frame.
struct DeferredGame {
    platform::VirtualClock clock;
    testing::RecordingMci player;
    DeferredMci sound{player};
    testing::RecordingUrlLauncher browser;
    Services services{clock, sound, browser, [] { return testing::drawFor(0, 3); }};
    std::unique_ptr<GameSession> session;
    int firstFrames = 0;
    bool paintedBeforeMusic = false;

    explicit DeferredGame(const PictureLibrary& pictures = testing::gamePictures()) {
        session = std::make_unique<GameSession>(pictures, services);
        QObject::connect(session.get(), &GameSession::firstFrame, session.get(), [this] {
            ++firstFrames;
            paintedBeforeMusic = player.sent.empty();
            sound.release();
        });
        session->start();
    }
    GameWindow& window() { return *session->window(); }
};

// A hang guard only: the frame comes as soon as the event loop paints.
constexpr int kHangGuardMs = 10'000;

TEST(FirstFrame, TheMusicStartsRightAfterTheFirstFrameAndTheFullIconFollows) {
    DeferredGame game;
    // Shown, not yet painted: the music waits, the icon is one small picture.
    EXPECT_TRUE(game.player.sent.empty());
    EXPECT_EQ(game.window().windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window()));
    // The game's clock stands still, so only the frame can let the music out.
    QTRY_COMPARE_WITH_TIMEOUT(game.player.sent, Sent{kPlay}, kHangGuardMs);
    EXPECT_TRUE(game.paintedBeforeMusic);
    EXPECT_EQ(game.window().windowIcon().availableSizes(),
              (QList<QSize>{{256, 256}, {48, 48}, {32, 32}, {24, 24}, {16, 16}}));

    // Once is once: a restart, its frame and the time limit report nothing.
    game.session->restart();
    QTest::qWait(50);
    game.clock.advance(GameSession::kFirstFrameLimitMs);
    EXPECT_EQ(game.firstFrames, 1);
    EXPECT_EQ(game.player.sent, (Sent{kPlay, kCloseGame, kCloseSeikou, kPlay}));
}

TEST(FirstFrame, AWindowClosedBeforeItsFirstFrameStillClosesWhatItPlayedInOrder) {
    DeferredGame game;
    game.window().close();
    EXPECT_TRUE(game.player.sent.empty());
    // No frame comes now; the time limit, and nothing sooner, lets the held
    // commands out.
    game.clock.advance(GameSession::kFirstFrameLimitMs - 1);
    EXPECT_TRUE(game.player.sent.empty());
    EXPECT_EQ(game.firstFrames, 0);
    game.clock.advance(1);
    EXPECT_EQ(game.player.sent, (Sent{kPlay, kCloseGame, kCloseSeikou}));
    EXPECT_EQ(game.firstFrames, 1);
    // The limit has stood down: no second report, however long the wait.
    game.clock.advance(10 * GameSession::kFirstFrameLimitMs);
    EXPECT_EQ(game.firstFrames, 1);
}

// After the first frame the window draws the tiles from its scaled copies and
// the decoded pictures are let go; a picture asked for its pixels again
// decodes them anew, the same as before.
TEST(FirstFrame, TheTilesLetTheirDecodedPixelsGoAndStillDrawTheSame) {
    const PictureLibrary pictures;
    std::vector<std::shared_ptr<const QtPicture>> tiles;
    std::vector<QImage> decoded;
    for (int k = 0; k < 15; ++k) {
        const auto id = static_cast<PictureId>(static_cast<int>(PictureId::tile0) + k);
        tiles.push_back(std::static_pointer_cast<const QtPicture>(pictures.get(id)));
        ASSERT_TRUE(tiles.back() && tiles.back()->holdsPixels()) << "tile " << k;
        decoded.push_back(tiles.back()->image());
    }
    DeferredGame game(pictures);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game.window()));
    QTRY_COMPARE_WITH_TIMEOUT(game.firstFrames, 1, kHangGuardMs);
    const QImage before = game.window().grab().toImage();
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        EXPECT_FALSE(tiles[k]->holdsPixels()) << "tile " << k;
        EXPECT_EQ(tiles[k]->image(), decoded[k]) << "tile " << k;
    }
    // A restart draws every cell again, from the copies made before.
    game.session->restart();
    QCoreApplication::processEvents();
    EXPECT_EQ(game.window().grab().toImage(), before);
}

}  // namespace
}  // namespace rupina::window
