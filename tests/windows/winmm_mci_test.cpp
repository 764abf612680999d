// SPDX-License-Identifier: MIT
// The game's sound commands as winmm receives them. A stand-in for winmm
// records what reaches it and on which thread, and can hold a command as
// long as a slow disk or sound device would; the real winmm answers the
// commands that need no sound at all.
#include "rupina/platform/winmm_mci.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "held.hpp"

namespace rupina::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using Commands = std::vector<std::wstring>;

// winmm's player with a watch that keeps how far its commands have got.
class WatchedWinmmMci {
public:
    explicit WatchedWinmmMci(WinmmMci::Sender sender = &sendToWinmm)
        : mci_(std::move(sender), &watch_) {}
    void sendMci(std::string_view command) { mci_.sendMci(command); }
    bool waitUntilIdle(std::chrono::milliseconds limit = 10s) {
        return watch_.standing.waitUntilIdle(limit);
    }

private:
    struct Watch final : SoundWatch {
        void watching(Standing given) override { standing = std::move(given); }
        Standing standing;
    };
    Watch watch_;  // outlives the player it watches
    WinmmMci mci_;
};

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Stands in for winmm: writes down each command and the thread it came on,
// answers with `failure` for commands that start with `failing`, and waits
// while held.
class WinmmStandIn {
public:
    WinmmMci::Sender sender() {
        return [this](const std::wstring& command) -> std::optional<WinmmMci::Failure> {
            std::unique_lock lock(held_.mutex());
            commands_.push_back(command);
            threads_.push_back(std::this_thread::get_id());
            held_.tellThenWait(lock);
            if (failing_ && command.starts_with(*failing_)) {
                return failure_;
            }
            return std::nullopt;
        };
    }

    void hold() { held_.hold(); }
    void release() { held_.release(); }
    // Waits until `count` commands have reached it.
    bool reached(std::size_t count) {
        return held_.within10s([&] { return commands_.size() >= count; });
    }
    void failWith(std::wstring prefix, WinmmMci::Failure failure) {
        const std::scoped_lock lock(held_.mutex());
        failing_ = std::move(prefix);
        failure_ = std::move(failure);
    }
    Commands commands() {
        const std::scoped_lock lock(held_.mutex());
        return commands_;
    }
    std::vector<std::thread::id> threads() {
        const std::scoped_lock lock(held_.mutex());
        return threads_;
    }

private:
    rupina::testing::Held held_;
    std::optional<std::wstring> failing_;
    WinmmMci::Failure failure_{};
    Commands commands_;
    std::vector<std::thread::id> threads_;
};

TEST(WinmmMci, TheGameCommandsReachWinmmAsWrittenInOrderFromOneOtherThread) {
    WinmmStandIn winmm;
    Commands sent;
    {
        WatchedWinmmMci mci(winmm.sender());
        // Each carried out before the next is sent: one sent while another
        // for the same name still waits would replace it.
        for (const char* command :
             {"play \"game.mp3\"", "close \"game.mp3\"", "play \"game.mp3\"", "close \"game.mp3\"",
              "play \"seikou.mp3\"", "close \"game.mp3\"", "close \"seikou.mp3\"",
              // A name in the game's UTF-8 arrives in UTF-16, as the W
              // interface takes it, not in some code page.
              "play \"\xe3\x83\xab\xe3\x83\x94\xe3\x83\x8a.mp3\""}) {
            mci.sendMci(command);
            ASSERT_TRUE(mci.waitUntilIdle());
        }
        sent = winmm.commands();
    }
    EXPECT_EQ(sent, (Commands{L"play \"game.mp3\"", L"close \"game.mp3\"", L"play \"game.mp3\"",
                              L"close \"game.mp3\"", L"play \"seikou.mp3\"", L"close \"game.mp3\"",
                              L"close \"seikou.mp3\"", L"play \"ルピナ.mp3\""}));
    const auto threads = winmm.threads();
    ASSERT_FALSE(threads.empty());
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    EXPECT_TRUE(std::all_of(threads.begin(), threads.end(),
                            [&](std::thread::id id) { return id == threads.front(); }));
}

TEST(WinmmMci, SendingReturnsWhileWinmmIsStillBusy) {
    WinmmStandIn winmm;
    winmm.hold();
    WatchedWinmmMci mci(winmm.sender());
    mci.sendMci("play \"game.mp3\"");
    ASSERT_TRUE(winmm.reached(1));
    // Run on a thread of its own so that a sendMci() that waited for winmm
    // fails the test rather than hanging it.
    auto sending = std::async(std::launch::async, [&] {
        mci.sendMci("close \"game.mp3\"");
        mci.sendMci("play \"seikou.mp3\"");
    });
    EXPECT_EQ(sending.wait_for(5s), std::future_status::ready)
        << "sendMci() waited for winmm to finish a command";
    EXPECT_FALSE(mci.waitUntilIdle(50ms));
    winmm.release();
    ASSERT_TRUE(mci.waitUntilIdle());
    EXPECT_EQ(winmm.commands(),
              (Commands{L"play \"game.mp3\"", L"close \"game.mp3\"", L"play \"seikou.mp3\""}));
}

TEST(WinmmMci, OnlyTheGameCommandsReachWinmmAndAnythingElseCostsOneLine) {
    WinmmStandIn winmm;
    WatchedWinmmMci mci(winmm.sender());
    for (const std::string command : {
             "",
             "open \"game.mp3\"",
             "play game.mp3",
             "PLAY \"game.mp3\"",
             "close all",
             "play \"game.mp3\" notify",
             "play \"game.mp3\" wait",
             "play \"..\\game.mp3\"",
             "play \"C:\\Windows\\Media\\tada.wav\"",
             "play \"game.mp3\" \"seikou.mp3\"",
             "play \"\xff\xfe.mp3\"",
         }) {
        SCOPED_TRACE(command);
        CaptureStderr();
        mci.sendMci(command);
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(lineCount(err), 1) << err;
        EXPECT_EQ(err.rfind("rupina: ", 0), 0U) << err;
    }
    ASSERT_TRUE(mci.waitUntilIdle());
    EXPECT_TRUE(winmm.commands().empty());
}

TEST(WinmmMci, AFailedCommandCostsOneLineButClosingWhatIsNotOpenCostsNone) {
    struct Case {
        const char* command;
        unsigned long code;
        const char* said;  // nullptr: nothing is said
    };
    for (const Case c : {
             Case{"play \"game.mp3\"", 275, "rupina: cannot play game.mp3: file not found\n"},
             Case{"play \"seikou.mp3\"", WinmmMci::kNotOpen,
                  "rupina: cannot play seikou.mp3: file not found\n"},
             Case{"close \"seikou.mp3\"", WinmmMci::kNotOpen, nullptr},
             Case{"close \"game.mp3\"", 1, "rupina: cannot close game.mp3: file not found\n"},
         }) {
        SCOPED_TRACE(c.command);
        WinmmStandIn winmm;
        winmm.failWith(L"", WinmmMci::Failure{c.code, L"file not found"});
        WatchedWinmmMci mci(winmm.sender());
        CaptureStderr();
        mci.sendMci(c.command);
        ASSERT_TRUE(mci.waitUntilIdle());
        EXPECT_EQ(GetCapturedStderr(), c.said ? c.said : "");
    }
}

// Going away drops what waits and closes whatever is open; a winmm that
// does not come back out of an open holds the exit only a bounded time.
TEST(WinmmMci, GoingAwayDropsWhatWaitsClosesEverythingAndNeverWaitsLongOnWinmm) {
    for (const bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "winmm comes back at once" : "winmm is stuck in an open");
        // Lives as long as the sound thread, which may outlive the player.
        const auto winmm = std::make_shared<WinmmStandIn>();
        winmm->hold();
        auto mci = std::make_unique<WinmmMci>(
            [winmm](const std::wstring& command) { return winmm->sender()(command); });
        mci->sendMci("play \"game.mp3\"");
        ASSERT_TRUE(winmm->reached(1));
        mci->sendMci("play \"seikou.mp3\"");
        mci->sendMci("close \"game.mp3\"");
        auto goingAway = std::async(std::launch::async, [&mci] { mci.reset(); });
        if (comesBack) {
            std::this_thread::sleep_for(50ms);
            winmm->release();
        }
        // Generous: the bound itself is a second.
        EXPECT_EQ(goingAway.wait_for(6s), std::future_status::ready)
            << "going away waited on winmm";
        winmm->release();
        goingAway.wait();
        ASSERT_TRUE(winmm->reached(2)) << "the sound thread never closed what was open";
        EXPECT_EQ(winmm->commands(), (Commands{L"play \"game.mp3\"", L"close all"}));
    }
}

// While winmm is busy, a later command for a name replaces the one still
// waiting, as on Linux: the music loop's close and play restart the tune
// once, and a play closed before it came to winmm never does.
TEST(WinmmMci, ACommandForANameReplacesTheOneStillWaiting) {
    WinmmStandIn winmm;
    winmm.hold();
    WatchedWinmmMci mci(winmm.sender());
    mci.sendMci("play \"game.mp3\"");
    ASSERT_TRUE(winmm.reached(1));
    for (const char* command :
         {"close \"game.mp3\"", "play \"game.mp3\"", "play \"seikou.mp3\"", "close \"game.mp3\"",
          "play \"game.mp3\"", "close \"seikou.mp3\""}) {
        mci.sendMci(command);
    }
    winmm.release();
    ASSERT_TRUE(mci.waitUntilIdle());
    EXPECT_EQ(winmm.commands(), (Commands{L"play \"game.mp3\"", L"close \"game.mp3\"",
                                          L"play \"game.mp3\"", L"close \"seikou.mp3\""}));
}

// Wine's winmm, or Windows' own: what the game relies on when there is
// nothing to play.
class RealWinmm : public ::testing::Test {
protected:
    void SetUp() override {
        const auto base = std::filesystem::temp_directory_path() /
                          ("rupina-winmm-" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::create_directories(base);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(base);
        dir_ = base;
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

TEST_F(RealWinmm, ClosingASoundThatIsNotOpenIsTheFailureTheGameIgnores) {
    const auto failure = sendToWinmm(L"close \"seikou.mp3\"");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, WinmmMci::kNotOpen);
    EXPECT_FALSE(failure->words.empty());
}

TEST_F(RealWinmm, AMissingTuneCostsOneLineAndNothingStaysOpen) {
    // Nothing in the folder: game.mp3 is missing.
    WatchedWinmmMci mci;
    CaptureStderr();
    mci.sendMci("play \"game.mp3\"");
    // Wine's first multimedia command loads its decoders, which can take
    // GStreamer many seconds the first time it looks over its plugins: the
    // limit only guards against a hang. (A close sent at once would replace
    // the play still waiting.)
    ASSERT_TRUE(mci.waitUntilIdle(std::chrono::seconds(90)));
    mci.sendMci("close \"game.mp3\"");
    ASSERT_TRUE(mci.waitUntilIdle());
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_EQ(err.rfind("rupina: cannot play game.mp3: ", 0), 0U) << err;
    EXPECT_EQ(sendToWinmm(L"close \"game.mp3\"").value_or(WinmmMci::Failure{}).code,
              WinmmMci::kNotOpen);
}

}  // namespace
}  // namespace rupina::platform
