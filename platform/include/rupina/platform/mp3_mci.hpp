// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>

#include "rupina/platform/mci.hpp"
#include "rupina/platform/sound_output.hpp"
#include "rupina/platform/sound_watch.hpp"

namespace rupina::platform {

class SoundThread;

// The game's sound commands played for real: each quoted name is an MP3
// file, decoded with libmpg123 and heard through a SoundOutput (PulseAudio
// unless told otherwise).
//
// sendMci() only reads the command, resolves the name against the current
// directory and hands both to the sound thread, so it returns at once
// whatever the disk or the sound server do. The sound thread carries the
// commands out: it opens and checks the file, decodes a little ahead of the
// output and hands it what it decoded. A `close` never waits behind an open
// in progress, and going away drops whatever is still waiting. A failure
// costs at most one line on stderr.
class Mp3Mci final : public Mci {
public:
    Mp3Mci();
    // Plays through `output` (tests listen to what it is given), and lets
    // `watch`, when given, look on (it must outlive the player).
    explicit Mp3Mci(std::unique_ptr<SoundOutput> output, SoundWatch* watch = nullptr);
    // Plays through PulseAudio with `watch` looking on.
    explicit Mp3Mci(SoundWatch& watch);
    ~Mp3Mci() override;
    Mp3Mci(const Mp3Mci&) = delete;
    Mp3Mci& operator=(const Mp3Mci&) = delete;

    void sendMci(std::string_view command) override;

private:
    class Player;
    std::shared_ptr<Player> player_;
    std::unique_ptr<SoundThread> thread_;
};

}  // namespace rupina::platform
