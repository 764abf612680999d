// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "rupina/platform/mci.hpp"
#include "rupina/platform/sound_output.hpp"

namespace rupina::platform {

// The game's sound commands played for real: each quoted name is an MP3
// file, decoded with libmpg123 and heard through a SoundOutput (PulseAudio
// unless told otherwise).
//
// sendMci() only reads the command, resolves the name against the current
// directory and hands both to the sound thread, so it returns at once
// whatever the disk or the sound server do. The sound thread carries the
// commands out in order: it opens and checks the file and hands the decoder
// to the output, which plays it on its own thread. A failure costs at most
// one line on stderr.
class Mp3Mci final : public Mci {
public:
    Mp3Mci();
    // Plays through `output` (tests listen to what it is given).
    explicit Mp3Mci(std::unique_ptr<SoundOutput> output);
    ~Mp3Mci() override;
    Mp3Mci(const Mp3Mci&) = delete;
    Mp3Mci& operator=(const Mp3Mci&) = delete;

    void sendMci(std::string_view command) override;

    // Blocks until every command sent so far has been carried out (not until
    // the sounds have finished); false if that took longer than `limit`. The
    // game never needs this; tests and benchmarks use it to know where the
    // sound thread stands.
    bool waitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The names of the sounds that are open and neither ended nor failed, in
    // name order; waits for the commands sent so far first.
    std::vector<std::string> playingSounds();

private:
    class Deck;
    using Task = std::function<void(Deck&)>;

    void post(Task task);
    void run();

    std::unique_ptr<SoundOutput> output_;
    std::unique_ptr<Deck> deck_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rupina::platform
