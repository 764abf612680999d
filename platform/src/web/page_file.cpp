// SPDX-License-Identifier: MIT
#include "rupina/platform/page_file.hpp"

#include <emscripten/html5.h>
#include <emscripten/wget.h>

#include <memory>
#include <utility>

namespace rupina::platform {

namespace {

// What waits for one answer: it lives from the request until whichever of
// the browser's two callbacks comes, and goes with it.
struct Waiting {
    std::string name;
    std::function<void(std::string)> arrived;
    std::function<void()> failed;
    int framesLeft;
};

// The page shows the game some frames after the program first draws it (it
// takes its poster away, then shows the game's canvas). Asked for at once,
// the file would come over a fast line before the player sees the game, and
// what the game does with it would hold those frames back; so the request
// waits for this many of the browser's frames first.
constexpr int kFramesBeforeAsking = 4;

void onArrived(void* arg, void* data, int size) {
    const std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(arg));
    // The browser frees its buffer as soon as this returns.
    std::string bytes(static_cast<const char*>(data),
                      size > 0 ? static_cast<std::size_t>(size) : 0);
    if (waiting->arrived) waiting->arrived(std::move(bytes));
}

void onFailed(void* arg) {
    const std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(arg));
    if (waiting->failed) waiting->failed();
}

EM_BOOL onFrame(double, void* arg) {
    auto* waiting = static_cast<Waiting*>(arg);
    if (--waiting->framesLeft > 0) {
        emscripten_request_animation_frame(&onFrame, waiting);
        return EM_FALSE;
    }
    // A status other than 200 counts as no answer: the browser's loader calls
    // the failure, and the bytes of a server's error page never arrive.
    emscripten_async_wget_data(waiting->name.c_str(), waiting, &onArrived, &onFailed);
    return EM_FALSE;
}

}  // namespace

void fetchBesideThePage(const std::string& name, std::function<void(std::string)> arrived,
                        std::function<void()> failed) {
    auto* waiting = new Waiting{name, std::move(arrived), std::move(failed), kFramesBeforeAsking};
    emscripten_request_animation_frame(&onFrame, waiting);
}

}  // namespace rupina::platform
