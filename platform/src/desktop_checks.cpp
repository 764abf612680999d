// SPDX-License-Identifier: MIT
#include "rupina/platform/desktop_checks.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "rupina/platform/failure_line.hpp"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define RUPINA_LOCAL_SESSION_BUS 1
#endif

namespace rupina::platform {

#ifdef RUPINA_LOCAL_SESSION_BUS
namespace {

// A D-Bus address's value with its %xx escapes undone.
std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            out += static_cast<char>(
                std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Where the first unix: entry of a bus address listens, as a socket
// address; nothing for any other transport.
std::optional<std::pair<sockaddr_un, socklen_t>> localSocketOf(std::string_view address) {
    const std::string_view entry = address.substr(0, address.find(';'));
    if (entry.substr(0, 5) != "unix:") return std::nullopt;
    std::string_view keys = entry.substr(5);
    while (!keys.empty()) {
        const std::string_view pair = keys.substr(0, keys.find(','));
        keys.remove_prefix(std::min(keys.size(), pair.size() + 1));
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        const std::string path = unescaped(pair.substr(equals + 1));
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        const bool abstract = key == "abstract";
        const std::size_t room = sizeof(where.sun_path) - (abstract ? 1 : 0) - 1;
        if (path.empty() || path.size() > room) return std::nullopt;
        std::memcpy(where.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        // A path ends with its NUL; an abstract name starts with one.
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        return std::pair{where, length};
    }
    return std::nullopt;
}

// Whether the bus at `where` answers a greeting within `limit`: the NUL byte
// every connection opens with, then a request for the ways it takes to be
// told who is calling, which any bus answers with a line ("REJECTED ...").
// Nothing more is said; the bus drops the connection.
bool answers(const sockaddr_un& where, socklen_t length, std::chrono::milliseconds limit) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return true;  // no socket to ask with: Qt fares no worse
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto waitFor = [&](short events) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, events, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready > 0) return true;
            if (ready == 0) return false;
        }
    };
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) == 0 ||
        (errno == EINPROGRESS && waitFor(POLLOUT))) {
        static constexpr char greeting[] = "\0AUTH\r\n";
        const ssize_t sent = ::send(fd, greeting, sizeof greeting - 1, MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(sizeof greeting - 1) && waitFor(POLLIN)) {
            char reply[64];
            answered = ::recv(fd, reply, sizeof reply, 0) > 0;
        }
    } else {
        // Nothing listens there: Qt finds that out at once too.
        answered = true;
    }
    ::close(fd);
    return answered;
}

}  // namespace
#endif

void leaveASessionBusThatDoesNotAnswer(std::chrono::milliseconds limit) {
#ifdef RUPINA_LOCAL_SESSION_BUS
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string fallback;
    if (address == nullptr || *address == '\0') {
        // Where none is named, libdbus looks for the user's bus here.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return;
        fallback = std::string("unix:path=") + runtime + "/bus";
        if (::access((std::string(runtime) + "/bus").c_str(), F_OK) != 0) return;
        address = fallback.c_str();
    }
    const auto where = localSocketOf(address);
    if (!where || answers(where->first, where->second, limit)) return;
    writeFailureLine("the session bus does not answer; the game goes on without it");
    // An address libdbus refuses at once: unset, it would start a bus of its own.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
#else
    static_cast<void>(limit);
#endif
}

std::optional<std::string> whyTheScreenCannotShowTheGame() {
    if (QGuiApplication::platformName() != u"xcb") return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() >= 15) return std::nullopt;
    return "the screen shows only " + std::to_string(1 << std::min(screen->depth(), 24)) +
           " colours; the game needs a screen of thousands";
}

namespace {

// The X protocol's own numbers: an event's first byte is its type (the top
// bit says it was sent by another client), 0 for an error. A DestroyNotify
// names the destroyed window at byte 8; an error names the resource it was
// about at byte 4.
constexpr std::uint8_t kXError = 0;
constexpr std::uint8_t kXDestroyNotify = 17;

quint32 wordAt(const void* message, std::size_t offset) {
    quint32 word = 0;
    std::memcpy(&word, static_cast<const char*>(message) + offset, sizeof word);
    return word;
}

}  // namespace

WindowLossWatch::WindowLossWatch(QWindow& window, std::function<void()> lost)
    : QObject(&window), lost_(std::move(lost)) {
    if (QGuiApplication::platformName() != u"xcb") return;
    id_ = static_cast<quint32>(window.winId());
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

WindowLossWatch::~WindowLossWatch() {
    if (watching_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowLossWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto type = static_cast<std::uint8_t>(*static_cast<const char*>(message) & 0x7f);
    if (type == kXDestroyNotify && wordAt(message, 8) == id_ && !gone_) {
        gone_ = true;
        // After Qt has done with the event, not inside its handling.
        QTimer::singleShot(0, this, [this] { lost_(); });
        return false;
    }
    // Every request Qt still makes of the vanished window fails; the game
    // is ending already.
    return gone_ && type == kXError && wordAt(message, 4) == id_;
}

}  // namespace rupina::platform
