// SPDX-License-Identifier: MIT
#pragma once

// Where a stand-in for the system keeps the sound thread for as long as a
// test likes, as a slow disk or a winmm that does not come back out of an
// open would, and where the test waits for what the stand-in has done. Used
// on Linux and, built with mingw-w64, on Windows.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rupina::testing {

class Held {
public:
    // What the stand-in writes down is kept under this lock.
    std::mutex& mutex() { return mutex_; }

    void hold() {
        const std::scoped_lock lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            const std::scoped_lock lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // The stand-in, with what it did written down: tells the test.
    void tell() { changed_.notify_all(); }
    // The same, with `lock` on mutex(), then waits for as long as it is held.
    void tellThenWait(std::unique_lock<std::mutex>& lock) {
        tell();
        changed_.wait(lock, [this] { return !held_; });
    }
    // The test: whether `done` (asked under the lock) comes true within 10 s.
    template <typename Done>
    bool within10s(Done done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), done);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
};

}  // namespace rupina::testing
