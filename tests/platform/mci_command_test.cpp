// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rupina/platform/mci.hpp"

namespace rupina::platform {
namespace {

using Verb = MciCommand::Verb;

// The verb and the name are checked together: the name comes out without its quotes, with inner
// spaces, a leading dot and non-ASCII letters kept as they are.
TEST(ParseMciCommand, TakesTheGamesCommandsApartCharacterForCharacter) {
    struct Case {
        std::string_view text;
        MciCommand expected;
    };
    const std::vector<Case> cases = {
        {R"(play "game.mp3")", {Verb::play, "game.mp3"}},
        {R"(close "game.mp3")", {Verb::close, "game.mp3"}},
        {R"(play "seikou.mp3")", {Verb::play, "seikou.mp3"}},
        {R"(close "seikou.mp3")", {Verb::close, "seikou.mp3"}},
        // Other plain names are fine too.
        {R"(play "my tune.mp3")", {Verb::play, "my tune.mp3"}},
        {R"(play "ルピナ.mp3")", {Verb::play, "ルピナ.mp3"}},
        {R"(close ".hidden")", {Verb::close, ".hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing whole optionals lets a refused command fail the check without an empty result
        // being dereferenced, and the loop goes on to the next case.
        EXPECT_EQ(parseMciCommand(c.text), std::optional<MciCommand>(c.expected));
    }
}

TEST(ParseMciCommand, RefusesAnythingElse) {
    using namespace std::string_literals;
    // These have to be std::string, and the NUL entry needs its s suffix: taken as a plain C
    // string it would end at `play "game` and only repeat the missing-quote case. Entries with
    // control characters are not raw literals, since a raw one would hold a backslash and a letter
    // instead.
    const std::vector<std::string> refused = {
        "",
        "play",
        "play ",
        R"(play "")",
        "play game.mp3",
        R"(play "game.mp3)",
        R"(play game.mp3")",
        R"(play  "game.mp3")",
        R"( play "game.mp3")",
        R"(play "game.mp3" )",
        R"(play "game.mp3" wait)",
        R"(play "game.mp3" "seikou.mp3")",
        R"(Play "game.mp3")",
        R"(open "game.mp3")",
        R"(stop "game.mp3")",
        R"(status "game.mp3" mode)",
        R"(play "a"b")",
        R"(play ".")",
        R"(play "..")",
        R"(play "../game.mp3")",
        R"(play "/tmp/game.mp3")",
        R"(play "sounds/game.mp3")",
        R"(play "sounds\game.mp3")",
        R"(play "C:game.mp3")",
        "play \"game\n.mp3\"",
        "play \"game.mp3\"\nplay \"seikou.mp3\"",
        "play \"game\t.mp3\"",
        "play \"game\0.mp3\""s,
        "play \"game\x7f.mp3\"",
    };
    for (const std::string& text : refused) {
        // Many entries differ by one character, so the trace tells which one was accepted.
        SCOPED_TRACE(text);
        EXPECT_EQ(parseMciCommand(text), std::nullopt);
    }
}

}  // namespace
}  // namespace rupina::platform
