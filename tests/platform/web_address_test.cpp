// SPDX-License-Identifier: MIT
// What may be built in as the home page and go to the browser or the shell:
// web addresses, and nothing a shell would run, a desktop open as a file or
// a program read as an option.
#include "rupina/platform/web_address.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rupina::platform {
namespace {

TEST(WebAddress, TakesOrdinaryWebAddresses) {
    for (const std::string address : {
             "https://rupina.example.com/",
             "http://rupina.example.com/water?kind=bottled",
             "HTTPS://RUPINA.EXAMPLE.COM/",
             "https://rupina.example.com",
             "https://rupina.example.com:8443/a#top",
             "https://rupina.example.com/a;b&c=$HOME",
             "https://rupina.example.com/\xe3\x83\xab\xe3\x83\x94\xe3\x83\x8a",
         }) {
        EXPECT_TRUE(isWebAddress(address)) << address;
    }
}

TEST(WebAddress, RefusesEverythingElse) {
    for (const std::string address : {
             "",
             "rupina.example.com",
             "--help",
             "ftp://rupina.example.com/",
             "file:///C:/Windows/notepad.exe",
             "C:\\Windows\\notepad.exe",
             "javascript:alert(1)",
             "https:rupina.example.com",
             "https://",
             "https:///path",
             "https://?q",
             "https://@/",
             "https://:80/",
             "https://rupina example.com/",
             "https://rupina.example.com/\"; calc \"",
             "https://rupina.example.com/\\..\\x",
             "https://rupina.example.com/\n/next",
             "https://rupina.example.com/a|b",
             "https://rupina.example.com/%^",
         }) {
        EXPECT_FALSE(isWebAddress(address)) << address;
    }
}

}  // namespace
}  // namespace rupina::platform
