// SPDX-License-Identifier: MIT
// The sound thread both systems share, with a stand-in for the system that
// writes down what it is asked to do and can hold the thread as long as a
// slow disk, or a winmm that does not come back out of an open, would. Built
// for Linux and, with mingw-w64, for Windows, where it runs under Wine.
#include "sound_thread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "held.hpp"

namespace rupina::platform {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// Writes down what the sound thread asks of the system, and keeps it in a
// play while held.
class StandIn final : public SoundThread::Work {
public:
    void carryOut(CommandQueue::Command command, CommandQueue& commands) override {
        std::unique_lock lock(held.mutex());
        if (command.closeFirst) {
            log_.push_back("close " + command.name);
        }
        if (!command.play) {
            return;
        }
        log_.push_back("play " + command.name);
        held.tellThenWait(lock);
        const bool gaveUp = std::exchange(waitForGiveUp_, false);
        if (gaveUp) {
            // As an open that reads the disk would: it asks the flag often.
            lock.unlock();
            while (!commands.giveUp().load()) {
                std::this_thread::sleep_for(1ms);
            }
            lock.lock();
            log_.push_back("gave up " + command.name);
        }
        lock.unlock();
        commands.played(std::move(command), gaveUp);
    }
    void finish() override {
        const std::scoped_lock lock(held.mutex());
        log_.push_back("finish");
        held.tell();
    }

    void waitForGiveUp() {
        const std::scoped_lock lock(held.mutex());
        waitForGiveUp_ = true;
    }
    // Whether the log comes to hold `entries` entries within 10 s.
    bool reaches(std::size_t entries) {
        return held.within10s([&] { return log_.size() >= entries; });
    }
    Log log() {
        const std::scoped_lock lock(held.mutex());
        return log_;
    }

    rupina::testing::Held held;

private:
    bool waitForGiveUp_ = false;
    Log log_;
};

// While the system holds the thread in a play, the commands that come wait;
// once it is free, each name's last word is carried out once, in the order
// the names first came.
TEST(SoundThread, ACommandForANameReplacesTheOneStillWaiting) {
    struct Case {
        const char* what;
        std::vector<std::pair<bool, std::string>> queued;  // close?, name
        Log after;
    };
    const std::vector<Case> cases = {
        {"the same play many times plays once",
         {{false, "seikou.mp3"}, {false, "seikou.mp3"}, {false, "seikou.mp3"}},
         {"play seikou.mp3"}},
        {"a close drops the play before it",
         {{false, "seikou.mp3"}, {true, "seikou.mp3"}},
         {"close seikou.mp3"}},
        {"the music loop's close and play come once, close first",
         {{true, "game.mp3"}, {false, "game.mp3"}, {true, "game.mp3"}, {false, "game.mp3"}},
         {"close game.mp3", "play game.mp3"}},
        {"a name keeps its place",
         {{true, "game.mp3"}, {false, "seikou.mp3"}, {false, "game.mp3"}},
         {"close game.mp3", "play game.mp3", "play seikou.mp3"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto system = std::make_shared<StandIn>();
        {
            SoundThread thread(system, soundExitBound);
            system->held.hold();
            thread.commands().play("game.mp3", "game.mp3");
            ASSERT_TRUE(system->reaches(1));
            for (const auto& [close, name] : each.queued) {
                if (close) {
                    thread.commands().close(name);
                } else {
                    thread.commands().play(name, name);
                }
            }
            EXPECT_FALSE(thread.commands().waitUntilIdle(20ms));
            system->held.release();
            ASSERT_TRUE(thread.commands().waitUntilIdle(10s));
        }
        Log expected{"play game.mp3"};
        expected.insert(expected.end(), each.after.begin(), each.after.end());
        expected.push_back("finish");
        EXPECT_EQ(system->log(), expected);
    }
}

// Going away drops what waits; and when the system does not let the thread
// go, the game's exit waits for it only a bounded time. The thread finishes
// on its own once the system comes back.
TEST(SoundThread, GoingAwayDropsWhatWaitsAndNeverWaitsLongOnTheSystem) {
    for (const bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "the system comes back at once" : "the system is stuck");
        const auto system = std::make_shared<StandIn>();
        auto thread = std::make_unique<SoundThread>(system, soundExitBound);
        system->held.hold();
        thread->commands().play("game.mp3", "game.mp3");
        ASSERT_TRUE(system->reaches(1));
        thread->commands().play("seikou.mp3", "seikou.mp3");
        thread->commands().close("game.mp3");
        auto goingAway = std::async(std::launch::async, [&thread] { thread.reset(); });
        if (comesBack) {
            std::this_thread::sleep_for(50ms);
            system->held.release();
        }
        // Generous: the bound itself is a second.
        EXPECT_EQ(goingAway.wait_for(soundExitBound + 4s), std::future_status::ready)
            << "the exit waited on the system";
        system->held.release();
        goingAway.wait();
        ASSERT_TRUE(system->reaches(2)) << "the thread never finished";
        EXPECT_EQ(system->log(), (Log{"play game.mp3", "finish"}));
    }
}

// A close overtakes a play the system is still opening: the play is told to
// give up, the close is carried out, and the play comes again after it.
TEST(SoundThread, ACloseOvertakesAPlayInProgressWhichComesAgainAfterIt) {
    const auto system = std::make_shared<StandIn>();
    {
        SoundThread thread(system, soundExitBound);
        system->waitForGiveUp();
        thread.commands().play("seikou.mp3", "seikou.mp3");
        ASSERT_TRUE(system->reaches(1));
        thread.commands().close("game.mp3");
        ASSERT_TRUE(system->reaches(4));
        ASSERT_TRUE(thread.commands().waitUntilIdle(10s));
    }
    EXPECT_EQ(system->log(), (Log{"play seikou.mp3", "gave up seikou.mp3", "close game.mp3",
                                  "play seikou.mp3", "finish"}));
}

}  // namespace
}  // namespace rupina::platform
