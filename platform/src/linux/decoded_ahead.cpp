// SPDX-License-Identifier: MIT
#include "decoded_ahead.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace rupina::platform {

// The buffer, a ring of whole sample frames, between the two threads.
struct DecodedAhead::Shared {
    PcmFormat format;
    std::size_t frameBytes;
    std::function<void()> wantMore;

    mutable std::mutex mutex;
    std::vector<std::byte> ring;
    std::size_t head = 0;  // the next byte to play
    std::size_t held = 0;
    bool ended = false;   // the decoder has given all it has
    bool hungry = false;  // the sound thread has been asked to fill

    // Copies up to `bytes` out of the ring into `into`.
    std::size_t take(std::byte* into, std::size_t bytes) {
        const std::size_t n = std::min(bytes, held);
        const std::size_t first = std::min(n, ring.size() - head);
        std::memcpy(into, ring.data() + head, first);
        std::memcpy(into + first, ring.data(), n - first);
        head = (head + n) % ring.size();
        held -= n;
        return n;
    }

    void put(const std::byte* from, std::size_t bytes) {
        const std::size_t tail = (head + held) % ring.size();
        const std::size_t first = std::min(bytes, ring.size() - tail);
        std::memcpy(ring.data() + tail, from, first);
        std::memcpy(ring.data(), from + first, bytes - first);
        held += bytes;
    }
};

namespace {

class Player final : public PcmSource {
public:
    explicit Player(std::shared_ptr<DecodedAhead::Shared> shared) : shared_(std::move(shared)) {}

    PcmFormat format() const override { return shared_->format; }

    std::size_t read(std::span<std::byte> into) override {
        const std::size_t wanted = into.size() / shared_->frameBytes * shared_->frameBytes;
        bool askForMore = false;
        std::size_t got = 0;
        {
            const std::scoped_lock lock(shared_->mutex);
            got = shared_->take(into.data(), wanted);
            if (got == 0 && shared_->ended) {
                return 0;  // the tune is over
            }
            if (!shared_->ended && !shared_->hungry && shared_->held < shared_->ring.size() / 2) {
                shared_->hungry = askForMore = true;
            }
        }
        if (askForMore) {
            shared_->wantMore();
        }
        if (got == 0) {
            // The decoder is behind (a slow disk): a moment of silence, and
            // the tune goes on where it was once there is more.
            std::memset(into.data(), 0, wanted);
            return wanted;
        }
        return got;
    }

private:
    std::shared_ptr<DecodedAhead::Shared> shared_;
};

}  // namespace

DecodedAhead::DecodedAhead(std::unique_ptr<PcmSource> decoder, double seconds,
                           std::function<void()> wantMore)
    : decoder_(std::move(decoder)), shared_(std::make_shared<Shared>()) {
    const PcmFormat format = decoder_->format();
    shared_->format = format;
    shared_->frameBytes = static_cast<std::size_t>(std::max(format.channels, 1)) * 2;
    shared_->wantMore = std::move(wantMore);
    const auto frames =
        static_cast<std::size_t>(std::max(static_cast<double>(format.rate) * seconds, 1.0));
    shared_->ring.resize(frames * shared_->frameBytes);
    // Decoded in pieces of about a twentieth of a second.
    scratch_.resize(std::max<std::size_t>(frames / 40, 1) * shared_->frameBytes);
}

DecodedAhead::~DecodedAhead() = default;

DecodedAhead::Filled DecodedAhead::fill() {
    for (;;) {
        {
            const std::scoped_lock lock(shared_->mutex);
            shared_->hungry = false;
            if (shared_->ended || shared_->ring.size() - shared_->held < scratch_.size()) {
                return Filled::done;
            }
        }
        // Decoded outside the lock, so the output never waits for it.
        const std::size_t got = decoder_->read(scratch_);
        const bool later = decoder_->moreLater();
        const std::scoped_lock lock(shared_->mutex);
        if (got == 0 && !later) {
            shared_->ended = true;
            return Filled::done;
        }
        shared_->put(scratch_.data(), got);
        if (decoder_->format() != shared_->format) {
            return Filled::newFormat;
        }
        if (later) {
            return Filled::later;
        }
    }
}

std::unique_ptr<PcmSource> DecodedAhead::player() {
    return std::make_unique<Player>(shared_);
}

std::unique_ptr<PcmSource> DecodedAhead::release() {
    return std::move(decoder_);
}

}  // namespace rupina::platform
