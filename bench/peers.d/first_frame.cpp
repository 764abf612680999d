// SPDX-License-Identifier: MIT
// rupina_peers_first_frame -- PROGRAM [ARGS...]
//
// Starts PROGRAM and times, from the moment before it is executed, when its
// window is first mapped and when that window first shows a painted frame.
// Prints one line, "PID WINDOW MAP_MS FRAME_MS CPU_MS", as soon as the frame
// is seen, then waits for PROGRAM to end (the caller measures and ends it) and
// exits with its status. CPU_MS is the processor time PROGRAM's threads had
// spent by then: unlike the wall-clock times it hardly moves when other work
// shares the machine.
//
// "Painted" means that at least half of the window's pixels no longer show
// what the screen showed there before the program started (the X server's
// own background), looked at on each damage the program does to its window.
// Events are dated when they come off the socket, before this helper spends
// any time on them; an event read while the helper was busy is dated when
// the helper got back, so a time is never earlier than it happened.
//
// Without a window manager a top-level window is a child of the root; the
// first one PROGRAM maps (not an override-redirect popup) is its window,
// which its _NET_WM_PID confirms once the frame is in.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "x_window.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using rupina::bench::Geometry;
using rupina::bench::Pixels;
using rupina::bench::XConnection;
using rupina::bench::XReply;

constexpr auto kGiveUpAfter = std::chrono::seconds(30);
// Damage normally says when to look; a look every few milliseconds catches a
// program whose drawing the extension would not report.
constexpr int kLookEveryMs = 5;

double msSince(Clock::time_point start, Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - start).count();
}

std::optional<pid_t> pidOfWindow(const XConnection& x, xcb_window_t window) {
    const char name[] = "_NET_WM_PID";
    const XReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        x.get(), xcb_intern_atom(x.get(), 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
    const XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
    return static_cast<pid_t>(pid);
}

// Whether the window now shows a frame of its own over the screen as it was.
bool painted(const XConnection& x, xcb_window_t window, const Geometry& where,
             const Pixels& before) {
    const auto now = rupina::bench::grab(x, window, 0, 0, where.width, where.height);
    if (!now) return false;
    std::size_t changed = 0;
    std::size_t compared = 0;
    for (int y = 0; y < where.height; ++y) {
        const int sy = where.y + y;
        if (sy < 0 || sy >= before.height) continue;
        for (int xx = 0; xx < where.width; ++xx) {
            const int sx = where.x + xx;
            if (sx < 0 || sx >= before.width) continue;
            ++compared;
            if (now->at(xx, y) != before.at(sx, sy)) ++changed;
        }
    }
    return compared > 0 && changed * 2 >= compared;
}

// Processor time of all live threads of a process, from the scheduler's
// nanosecond account (the first field of each task's schedstat).
double cpuMsOf(pid_t pid) {
    namespace fs = std::filesystem;
    double ns = 0;
    std::error_code error;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu) ns += onCpu;
    }
    return ns / 1e6;
}

pid_t launch(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Our standard output carries the one result line; the program's
        // chatter goes with our errors.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[0], argv);
        std::fprintf(stderr, "first_frame: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int run(char** argv) {
    const XConnection x;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x.get(), &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 2;
    }
    const XReply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(x.get(), xcb_damage_query_version(x.get(), 1, 1), nullptr));
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &mask);
    const auto before = rupina::bench::grab(x, x.root(), 0, 0, x.screen().width_in_pixels,
                                            x.screen().height_in_pixels);
    if (!before) {
        std::fprintf(stderr, "first_frame: cannot read the screen\n");
        return 2;
    }
    xcb_flush(x.get());

    const Clock::time_point start = Clock::now();
    const pid_t child = launch(argv);
    if (child < 0) return 2;

    // Every top-level window from its birth, with where it stands: watched
    // for damage before it can draw anything, and no question asked of the
    // server until the frame is in, so that nothing waits on a reply.
    std::map<xcb_window_t, Geometry> windows;
    xcb_window_t target = XCB_WINDOW_NONE;
    std::optional<double> mapMs;
    std::optional<double> frameMs;
    double cpuMs = 0;
    pollfd fd{xcb_get_file_descriptor(x.get()), POLLIN, 0};
    while (!frameMs && Clock::now() - start < kGiveUpAfter) {
        if (xcb_connection_has_error(x.get())) break;
        const int ready = poll(&fd, 1, mapMs ? kLookEveryMs : 100);
        Clock::time_point at = Clock::now();
        if (ready == 0) {
            if (mapMs && painted(x, target, windows[target], *before)) {
                frameMs = msSince(start, at);
                cpuMs = cpuMsOf(child);
            }
            if (waitpid(child, nullptr, WNOHANG) == child) break;
            continue;
        }
        for (xcb_generic_event_t* raw = xcb_poll_for_event(x.get()); raw;
             raw = frameMs ? nullptr : xcb_poll_for_queued_event(x.get())) {
            const XReply<xcb_generic_event_t> event(raw);
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(raw);
                if (created->parent != x.root() || windows.count(created->window)) continue;
                xcb_damage_create(x.get(), xcb_generate_id(x.get()), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(x.get());
                windows[created->window] = {created->x, created->y, created->width,
                                            created->height};
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* moved = reinterpret_cast<const xcb_configure_notify_event_t*>(raw);
                if (windows.count(moved->window))
                    windows[moved->window] = {moved->x, moved->y, moved->width, moved->height};
            } else if (type == XCB_MAP_NOTIFY && !mapMs) {
                const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
                if (mapped->override_redirect || !windows.count(mapped->window)) continue;
                target = mapped->window;
                mapMs = msSince(start, at);
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY && mapMs) {
                const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(raw);
                if (damaged->drawable != target) continue;
                if (painted(x, target, windows[target], *before)) {
                    frameMs = msSince(start, at);
                    cpuMs = cpuMsOf(child);
                }
                // Whatever came in while we looked came in no earlier than now.
                at = Clock::now();
            }
        }
    }
    if (!mapMs || !frameMs) {
        std::fprintf(stderr, "first_frame: %s showed no %s\n", argv[0],
                     mapMs ? "painted frame" : "window");
        kill(child, SIGTERM);
        waitFor(child);
        return 3;
    }
    if (pidOfWindow(x, target) != child) {
        std::fprintf(stderr, "first_frame: window 0x%x is not %s's\n", target, argv[0]);
        kill(child, SIGTERM);
        waitFor(child);
        return 3;
    }
    std::printf("%d 0x%x %.1f %.1f %.1f\n", static_cast<int>(child), target, *mapMs, *frameMs,
                cpuMs);
    std::fflush(stdout);
    return waitFor(child);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: rupina_peers_first_frame -- PROGRAM [ARGS...]\n");
        return 2;
    }
    try {
        return run(argv + first);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "first_frame: %s\n", e.what());
        return 2;
    }
}
