// SPDX-License-Identifier: MIT
// The session bus greeted before Qt starts: one that takes the connection
// and never answers is left out of the run with one line, and every other
// is left as it is, for Qt to use or to find missing.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rupina/platform/desktop_checks.hpp"
#include "sound_files.hpp"

namespace rupina::platform {
namespace {

using test_support::ScratchDir;
using test_support::StderrCapture;

// A socket that listens at a path or an abstract name. A deaf one never
// reads what comes; one that answers replies to the first bytes with a line,
// as a bus turning down a way of being told who calls does.
class FakeBus {
public:
    FakeBus(const std::string& name, bool abstract, bool answers) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::memcpy(where.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
        listening_ = fd_ >= 0 &&
                     ::bind(fd_, reinterpret_cast<const sockaddr*>(&where), length) == 0 &&
                     ::listen(fd_, 8) == 0;
        if (listening_ && answers) {
            answering_ = std::thread([this] {
                const int caller = ::accept(fd_, nullptr, nullptr);
                if (caller < 0) return;
                char first[16];
                if (::recv(caller, first, sizeof first, 0) > 0) {
                    static constexpr char reply[] = "REJECTED EXTERNAL\r\n";
                    ::send(caller, reply, sizeof reply - 1, MSG_NOSIGNAL);
                }
                ::close(caller);
            });
        }
    }
    ~FakeBus() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        if (answering_.joinable()) answering_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;
    bool listening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
    std::thread answering_;
};

// Sets the bus's variables for a case and puts them back after it.
class BusEnvironment {
public:
    BusEnvironment(std::optional<std::string> address, std::optional<std::string> runtime) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        set("DBUS_SESSION_BUS_ADDRESS", address);
        set("XDG_RUNTIME_DIR", runtime);
    }
    ~BusEnvironment() {
        for (std::size_t i = 0; i < saved_.size(); ++i) set(kNames[i], saved_[i]);
    }
    BusEnvironment(const BusEnvironment&) = delete;
    BusEnvironment& operator=(const BusEnvironment&) = delete;

    static std::optional<std::string> address() {
        const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

private:
    static constexpr const char* kNames[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::optional<std::string>> saved_;
};

struct BusCase {
    const char* what;
    // Where the fake bus listens, under the case's scratch directory (or as
    // an abstract name made from it); none: no bus at all.
    std::optional<std::string> listensAt;
    bool abstract;
    bool answers;
    // The address the game finds, with @ for the scratch directory; none:
    // unset, and the bus looked for in XDG_RUNTIME_DIR.
    std::optional<std::string> address;
    bool leftOut;
};

TEST(SessionBus, OnlyABusThatNeverAnswersIsLeftOut) {
    const BusCase cases[] = {
        {"a bus that answers", "bus", false, true, "unix:path=@/bus", false},
        {"a deaf bus", "bus", false, false, "unix:path=@/bus", true},
        {"a deaf bus at an escaped path", "b us,1", false, false, "unix:path=@/b%20us%2c1", true},
        {"a deaf bus under an abstract name", "@", true, false, "unix:abstract=@,guid=1", true},
        {"a deaf bus behind another address", "bus", false, false,
         "unix:path=@/bus;tcp:host=localhost,port=1", true},
        {"a deaf bus where none is named", "bus", false, false, std::nullopt, true},
        {"nothing listening", std::nullopt, false, false, "unix:path=@/bus", false},
        {"a bus over TCP", std::nullopt, false, false, "tcp:host=localhost,port=1", false},
    };
    for (const BusCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        const std::string scratch = QFile::encodeName(dir.path()).toStdString();
        const auto inScratch = [&scratch](std::string text) {
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
                text.replace(at, 1, scratch);
            return text;
        };
        std::optional<FakeBus> bus;
        if (c.listensAt) {
            bus.emplace(c.abstract ? scratch : scratch + "/" + *c.listensAt, c.abstract, c.answers);
            ASSERT_TRUE(bus->listening());
        }
        const std::optional<std::string> address =
            c.address ? std::optional<std::string>(inScratch(*c.address)) : std::nullopt;
        const BusEnvironment environment(address, scratch);
        const StderrCapture err;
        const auto start = std::chrono::steady_clock::now();
        leaveASessionBusThatDoesNotAnswer(std::chrono::milliseconds(300));
        // A hang guard: the greeting gives up at its limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        if (c.leftOut) {
            EXPECT_EQ(BusEnvironment::address(), "disabled:");
            ASSERT_EQ(err.lines().size(), 1U);
            EXPECT_NE(err.lines().front().find("session bus"), std::string::npos);
        } else {
            EXPECT_EQ(BusEnvironment::address(), address);
            EXPECT_TRUE(err.lines().empty());
        }
    }
}

}  // namespace
}  // namespace rupina::platform
