// SPDX-License-Identifier: MIT
#include "rupina/platform/page_file.hpp"

#include <emscripten/wget.h>

#include <memory>
#include <utility>

namespace rupina::platform {

namespace {

// What waits for one answer: it lives from the request until whichever of
// the browser's two callbacks comes, and goes with it.
struct Waiting {
    std::function<void(std::string)> arrived;
    std::function<void()> failed;
};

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

}  // namespace

void fetchBesideThePage(const std::string& name, std::function<void(std::string)> arrived,
                        std::function<void()> failed) {
    auto* waiting = new Waiting{std::move(arrived), std::move(failed)};
    // A status other than 200 counts as no answer: the browser's loader calls
    // the failure, and the bytes of a server's error page never arrive.
    emscripten_async_wget_data(name.c_str(), waiting, &onArrived, &onFailed);
}

}  // namespace rupina::platform
