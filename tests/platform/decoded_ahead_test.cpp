// SPDX-License-Identifier: MIT
// The buffer between the sound thread, which decodes, and the output's
// thread, which holds the sound server's lock while it copies: the output
// never waits for the decoder, and hears the tune whole and in order.
#include "decoded_ahead.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace rupina::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A decoder that counts its frames up from 1 (mono, 1000 frames a second);
// once it has given `stallAfter` frames, its next read takes `stall`, as a
// disk that stalls would.
class CountingSource final : public PcmSource {
public:
    explicit CountingSource(std::int16_t frames, std::int16_t stallAfter = 0,
                            std::chrono::milliseconds stall = {})
        : frames_(frames), stallAfter_(stallAfter), stall_(stall) {}
    PcmFormat format() const override { return {1000, 1}; }
    std::size_t read(std::span<std::byte> into) override {
        if (stallAfter_ > 0 && next_ > stallAfter_) {
            stallAfter_ = 0;
            std::this_thread::sleep_for(stall_);
        }
        std::size_t filled = 0;
        while (filled + 2 <= into.size() && next_ <= frames_) {
            std::memcpy(into.data() + filled, &next_, 2);
            ++next_;
            filled += 2;
        }
        return filled;
    }

private:
    std::int16_t frames_;
    std::int16_t stallAfter_;
    std::chrono::milliseconds stall_;
    std::int16_t next_ = 1;
};

TEST(DecodedAhead, TheOutputHearsTheWholeTuneInOrderAndThenItsEnd) {
    std::atomic<int> asked{0};
    DecodedAhead ahead(std::make_unique<CountingSource>(5000), 2.0, [&asked] { ++asked; });
    auto player = ahead.player();
    EXPECT_EQ(player->format(), (PcmFormat{1000, 1}));
    ahead.fill();
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> buffer(333);
    for (int reads = 0; reads < 1000; ++reads) {
        const std::size_t got = player->read(std::as_writable_bytes(std::span(buffer)));
        if (got == 0) {
            break;
        }
        heard.insert(heard.end(), buffer.begin(), buffer.begin() + static_cast<long>(got / 2));
        if (asked.exchange(0) > 0) {
            ahead.fill();  // what the sound thread does when asked
        }
    }
    ASSERT_EQ(heard.size(), 5000U);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], static_cast<std::int16_t>(i + 1)) << "at frame " << i;
    }
}

TEST(DecodedAhead, AStalledDecoderCostsSilenceNeverAWaitNorTheEnd) {
    std::atomic<int> asked{0};
    // A quarter of a second decoded ahead; the decoder stalls for 600 ms.
    DecodedAhead ahead(std::make_unique<CountingSource>(3000, 300, std::chrono::milliseconds(600)),
                       0.25, [&asked] { ++asked; });
    auto player = ahead.player();
    std::atomic<bool> done{false};
    std::thread soundThread([&] {
        while (!done) {
            ahead.fill();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Clock::duration longest{};
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> buffer(50);
    for (int reads = 0; reads < 2000; ++reads) {
        const auto start = Clock::now();
        const std::size_t got = player->read(std::as_writable_bytes(std::span(buffer)));
        longest = std::max(longest, Clock::now() - start);
        if (got == 0) {
            break;
        }
        heard.insert(heard.end(), buffer.begin(), buffer.begin() + static_cast<long>(got / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done = true;
    soundThread.join();
    // Generous: a read that waited for the decoder would take 600 ms.
    EXPECT_LT(longest, std::chrono::milliseconds(200));
    // Silence while it stalled, then every frame in order to the end.
    EXPECT_GT(std::count(heard.begin(), heard.end(), 0), 0);
    std::erase(heard, 0);
    ASSERT_EQ(heard.size(), 3000U);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], static_cast<std::int16_t>(i + 1)) << "at frame " << i;
    }
    EXPECT_GT(asked.load(), 0);
}

}  // namespace
}  // namespace rupina::platform
