#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rupina::platform {

// Opens a web address in the user's browser and returns at once; the result
// is ignored, so a missing browser simply has no effect.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual void open(std::string_view url) = 0;
};

// For tests: keeps every address it was asked to open.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    void open(std::string_view url) override { opened.emplace_back(url); }
    std::vector<std::string> opened;
};

// The author's home page, fixed when the game is built (an http or https
// address; configuration refuses anything else).
std::string_view homePageUrl();

}  // namespace rupina::platform
