// SPDX-License-Identifier: MIT
// A game's life: the load step, the unload step, restart and the author's
// button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "game_fixture.hpp"
#include "rupina/platform/url_launcher.hpp"

namespace rupina::window {
namespace {

using testing::GameFixture;
using Sent = std::vector<std::string>;

TEST(Lifecycle, LoadStartsTheMusicAndItsChainAndLaysAChosenLayout) {
    for (int layout = 0; layout < 3; ++layout) {
        GameFixture game(layout);
        EXPECT_EQ(game.mci.commands(), (Sent{R"(play "game.mp3")"}));
        EXPECT_TRUE(game.form().parts().musicTimers[0]->enabled());
        // The board is the chosen layout, read back from the pictures.
        Form& form = game.form();
        for (int cell = 0; cell < 16; ++cell) {
            const int tile = core::kStartLayouts[layout][cell];
            const core::Slot source = tile < 0 ? core::koma(16) : core::seikai(tile);
            EXPECT_EQ(form.board().picture(core::koma(cell)), form.board().picture(source));
        }
    }
}

TEST(Lifecycle, RestartUnloadsThenLoadsAFreshFormInItsDesignState) {
    GameFixture game(0);
    // Play a little and change what a celebration would change.
    game.handlers().komaClick(11);
    game.form().setBackColor(0);
    game.form().parts().fireworks[0].image.setVisible(true);
    game.form().parts().title.setText(QStringLiteral("x"));
    game.form().parts().cells[3]->setBorder(false);
    game.form().parts().clockTimer.setEnabled(false);
    game.clock.advance(5000);
    game.mci.sent.clear();

    game.restart(2);

    EXPECT_EQ(game.mci.commands(),
              (Sent{R"(close "game.mp3")", R"(close "seikou.mp3")", R"(play "game.mp3")"}));
    EXPECT_EQ(game.gamesStarted, 2);
    Form& form = game.form();
    EXPECT_EQ(form.backColor(), 0x00FFFF00u);
    EXPECT_FALSE(form.parts().fireworks[0].image.visible());
    EXPECT_EQ(form.parts().title.text(), QString::fromUtf8("ルピナを完成させてください"));
    EXPECT_EQ(form.parts().title.rect(), (TwipRect{1110, 270, 7035, 525}));
    EXPECT_TRUE(form.parts().cells[3]->border());
    EXPECT_TRUE(form.parts().clockTimer.enabled());
    EXPECT_TRUE(game.form().board().isEmpty(7));  // layout 2
    // Only the new window's timers are armed: T and M1.
    EXPECT_EQ(game.clock.armedCount(), 2u);
}

TEST(Lifecycle, TwoQuickRestartsCloseAndReopenTheMusicEachTime) {
    GameFixture game(0);
    game.mci.sent.clear();
    game.session->restart();
    game.session->restart();
    const Sent once{R"(close "game.mp3")", R"(close "seikou.mp3")", R"(play "game.mp3")"};
    Sent twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(game.mci.commands(), twice);
    // Only the last form's T and M1, and the session's wait for a first frame
    // (this window is never painted).
    EXPECT_EQ(game.clock.armedCount(), 3u);
}

TEST(Lifecycle, RestartButtonStartsAFreshGameInTheSameWindowAsFirstShown) {
    GameFixture game(0);
    GameWindow& window = game.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect shown = window.geometry();
    // The player stretches and moves the window first.
    window.setGeometry(shown.translated(40, 30).adjusted(0, 0, 300, 200));
    QCoreApplication::processEvents();
    const QPointer<Form> firstForm = &game.form();

    QTest::mouseClick(&window.restartButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    EXPECT_EQ(game.session->window(), &window);
    EXPECT_EQ(game.gamesStarted, 2);
    EXPECT_TRUE(firstForm.isNull());
    // Back as a new window would come: design size, centred, the author's
    // button holding the focus, the form's scale the client area's.
    EXPECT_EQ(window.size(), GameWindow::designClientSize());
    const QRect area = window.screen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - area.center()).manhattanLength(), 2);
    EXPECT_TRUE(window.homePageButton().hasFocus());
    EXPECT_EQ(game.form().scaleWidth(), twipsOf(shown.width()));
}

TEST(Lifecycle, ClosingTheWindowClosesBothSoundsOnceAndReportsIt) {
    GameFixture game(0);
    bool closed = false;
    QObject::connect(game.session.get(), &GameSession::closed, [&] { closed = true; });
    game.mci.sent.clear();
    game.window().close();
    EXPECT_TRUE(closed);
    EXPECT_EQ(game.mci.commands(), (Sent{R"(close "game.mp3")", R"(close "seikou.mp3")"}));
    // The form's timers are all stopped; only the session's wait for a first
    // frame goes on, to let out any sound still held for one.
    EXPECT_EQ(game.clock.armedCount(), 1u);
    game.session.reset();  // destroying the closed window sends nothing more
    EXPECT_EQ(game.mci.sent.size(), 2u);
    EXPECT_EQ(game.clock.armedCount(), 0u);
}

TEST(Lifecycle, TheAuthorsButtonOpensTheHomePageAndTouchesNothingElse) {
    GameFixture game(0);
    const auto before = game.tiles();
    const bool clockRunning = game.form().parts().clockTimer.enabled();
    QTest::mouseClick(&game.window().homePageButton(), Qt::LeftButton);
    EXPECT_EQ(game.browser.opened,
              (std::vector<std::string>{std::string(platform::homePageUrl())}));
    EXPECT_EQ(game.tiles(), before);
    EXPECT_EQ(game.form().parts().clockTimer.enabled(), clockRunning);
    EXPECT_EQ(game.mci.sent.size(), 1u);
}

TEST(Lifecycle, TheAuthorsButtonHoldsTheFocusAndTabMovesToTheOther) {
    GameFixture game(0);
    game.window().activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(game.window().homePageButton().hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(game.window().restartButton().hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(game.window().homePageButton().hasFocus());
}

}  // namespace
}  // namespace rupina::window
