// SPDX-License-Identifier: MIT
// The page's platform piece from the game's side, run under node: what the
// game's sound commands and 作者HP hand to the page. The page's own rules for
// the tunes are tested over stand-ins of its <audio> elements
// (tunes_test.js).
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

#include "rupina/platform/web_mci.hpp"
#include "rupina/platform/web_url_launcher.hpp"

namespace {

// clang-format off
// Stand-ins for the page: the tunes write down each command they get,
// window.open each address with its target and features. What they wrote
// down comes back through a buffer of the test's own, written as UTF-8 by
// the page's own encoder: emscripten's helpers that hand a new C string to
// the program are not the same in every release of it (Debian 13's has no
// allocateUTF8).
EM_JS(void, install_page_stand_ins, (), {
    Module.heard = [];
    Module.rupinaTunes = { command: function(verb, name) { Module.heard.push(verb + ' ' + name); } };
    Module.opened = [];
    globalThis.window = { open: function(url, target, features) {
        Module.opened.push([url, target, features].join(' '));
    } };
    Module.copyOut = function(text, buffer, size) {
        var bytes = new TextEncoder().encode(text);
        if (bytes.length < size) {
            HEAPU8.set(bytes, buffer);
            HEAPU8[buffer + bytes.length] = 0;
        }
        return bytes.length;
    };
});
EM_JS(int, heard_so_far, (char* buffer, int size), {
    return Module.copyOut(Module.heard.join('|'), buffer, size);
});
EM_JS(int, opened_so_far, (char* buffer, int size), {
    return Module.copyOut(Module.opened.join('|'), buffer, size);
});
// clang-format on

// What a stand-in wrote down, however long it is.
std::string taken(int (*writtenDown)(char* buffer, int size)) {
    std::string text(256, '\0');
    for (;;) {
        const int length = writtenDown(text.data(), static_cast<int>(text.size()));
        if (length < static_cast<int>(text.size())) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(static_cast<std::size_t>(length) + 1);
    }
}

class WebPlatform : public ::testing::Test {
protected:
    void SetUp() override { install_page_stand_ins(); }
};

TEST_F(WebPlatform, TheGamesFourCommandsReachThePageAsVerbAndName) {
    rupina::platform::WebMci mci;
    testing::internal::CaptureStderr();
    mci.sendMci(R"(play "game.mp3")");
    mci.sendMci(R"(close "game.mp3")");
    mci.sendMci(R"(play "seikou.mp3")");
    mci.sendMci(R"(close "seikou.mp3")");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(taken(heard_so_far), "play game.mp3|close game.mp3|play seikou.mp3|close seikou.mp3");
}

TEST_F(WebPlatform, ACommandTheGameDoesNotKnowIsOneLineAndNothingForThePage) {
    const char* const unknown[] = {
        "play game.mp3",          // no quotes
        R"(stop "game.mp3")",     // no such verb
        R"(play "../game.mp3")",  // not a file in the page's folder
        R"(play "a/game.mp3")",   // nor below it
        R"(play "game.mp3" x)",   // something after the name
        R"(play "")",             // no name
    };
    for (const char* command : unknown) {
        rupina::platform::WebMci mci;
        testing::internal::CaptureStderr();
        mci.sendMci(command);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, std::string("rupina: unknown sound command: ") + command + "\n") << command;
    }
    EXPECT_EQ(taken(heard_so_far), "");
}

TEST_F(WebPlatform, TheHomePageOpensInANewTabThatCannotReachTheGame) {
    rupina::platform::WebUrlLauncher browser;
    browser.open("https://rupina.example.com/");
    EXPECT_EQ(taken(opened_so_far), "https://rupina.example.com/ _blank noopener");
}

TEST_F(WebPlatform, OnlyAWebAddressIsOpened) {
    rupina::platform::WebUrlLauncher browser;
    for (const char* address :
         {"javascript:alert(1)", "file:///etc/passwd", "https://a b/", "//rupina.example.com/"}) {
        testing::internal::CaptureStderr();
        browser.open(address);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("rupina: not a web address: ") + address + "\n");
    }
    EXPECT_EQ(taken(opened_so_far), "");
}

}  // namespace
