// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rupina::platform {

// The game's sound goes through plain text commands that name a file:
//   play "game.mp3"   close "game.mp3"   play "seikou.mp3"   close "seikou.mp3"
// "play" opens the file if needed and starts it from the beginning, returning
// at once; "close" stops and releases it. Every result is ignored: a command
// that fails has no effect the game can see.
class Mci {
public:
    virtual ~Mci() = default;
    virtual void sendMci(std::string_view command) = 0;
};

// A command taken apart: the verb and the quoted file name.
struct MciCommand {
    enum class Verb { play, close };
    Verb verb;
    std::string name;
    friend bool operator==(const MciCommand&, const MciCommand&) = default;
};

// Accepts exactly `play "<name>"` or `close "<name>"` where <name> is a plain
// file name (no directory part, nothing outside the quotes); anything else is
// refused.
std::optional<MciCommand> parseMciCommand(std::string_view command);
// The same, or nothing and one line on stderr saying the command is unknown.
std::optional<MciCommand> readMciCommand(std::string_view command);

}  // namespace rupina::platform
