// SPDX-License-Identifier: MIT
// The program's fetch of a file beside the page, under node, where
// emscripten's loader reads the file from the working folder as a browser
// asks the page's server: the request waits for the browser's frames
// (stand-ins here, run by the test), the file comes whole, a missing one
// fails, and each request ends in exactly one call. The callbacks come
// after main has returned, so this is a program of its own, not a gtest
// case: it fails unless every check has passed when it ends.
#include "rupina/platform/page_file.hpp"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// clang-format off
// The browser's frames, one list of callbacks run when the test says.
EM_JS(void, install_frame_stand_in, (), {
    Module.frames = [];
    globalThis.requestAnimationFrame = function(callback) {
        Module.frames.push(callback);
        return Module.frames.length;
    };
});
EM_JS(int, run_one_frame, (), {
    var due = Module.frames;
    Module.frames = [];
    due.forEach(function(callback) { callback(performance.now()); });
    return due.length;
});
EM_JS(void, write_beside, (const char* name, const char* bytes, int size), {
    require('fs').writeFileSync(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

// What came back for one request.
struct Outcome {
    int arrived = 0;
    int failed = 0;
    std::string bytes;
};

const char kName[] = "page-file-test.bin";
// Bytes a text copy would lose: a zero, a high byte, a line end.
const std::string kFile = std::string("rupina\0\xff\r\n", 10) + std::string(70000, 'x');

Outcome present;
Outcome missing;
int failures = 0;

void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

void ask(const char* name, Outcome& outcome) {
    rupina::platform::fetchBesideThePage(
        name,
        [&outcome](std::string bytes) {
            ++outcome.arrived;
            outcome.bytes = std::move(bytes);
        },
        [&outcome] { ++outcome.failed; });
}

// Called again every few milliseconds until both answers are in, or the
// time is up.
void awaitAnswers(void* arg) {
    const int triesLeft = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
    const bool done = present.arrived + present.failed > 0 && missing.arrived + missing.failed > 0;
    if (!done && triesLeft > 0) {
        emscripten_async_call(awaitAnswers, reinterpret_cast<void*>(triesLeft - 1), 10);
        return;
    }
    check(present.arrived == 1 && present.failed == 0, "the file beside the page arrives, once");
    check(present.bytes == kFile, "its bytes come whole, as they are");
    check(missing.failed == 1 && missing.arrived == 0, "a file that is not there fails, once");
    emscripten_force_exit(failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
}

// Three frames have gone by: still nothing may have been asked for.
void afterThreeFrames(void*) {
    check(present.arrived + present.failed + missing.arrived + missing.failed == 0,
          "nothing is asked for before the page has shown four frames");
    run_one_frame();
    // Five seconds for node to read a file: a hang guard only.
    emscripten_async_call(awaitAnswers, reinterpret_cast<void*>(500), 10);
}

}  // namespace

int main() {
    install_frame_stand_in();
    write_beside(kName, kFile.data(), static_cast<int>(kFile.size()));
    ask(kName, present);
    ask("no-such-file-beside-the-page.bin", missing);
    check(present.arrived + present.failed + missing.arrived + missing.failed == 0,
          "nothing is called back from inside the call");
    for (int frame = 0; frame < 3; ++frame) run_one_frame();
    // Long enough for a request asked too early to have come back.
    emscripten_async_call(afterThreeFrames, nullptr, 200);
    // Until the checks have run, the program has failed.
    return EXIT_FAILURE;
}
