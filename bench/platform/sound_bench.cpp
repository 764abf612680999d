// SPDX-License-Identifier: MIT
// What the game's sound player costs, measured on a PulseAudio null sink of
// the bench's own, with the game's own tunes:
//
//   rupina_sound_bench [--seconds N] [--cycles N]
//
// - processor time while the music plays, all of the bench's threads (the
//   calling thread sleeps meanwhile) and the sound server's, in % of a core;
// - wake-ups a second of each, from their context switches;
// - resident memory the player adds while the music plays;
// - how long `play "game.mp3"` and `close "game.mp3"` hold the calling thread
//   (the game's window thread), median and worst of N cycles, first on a
//   quiet machine and then with two busy processes competing for the cores;
// - resident memory after those cycles, against just after the first play.
//
// The bench reports; it fails (exit 1) only when it cannot measure, or when
// the sound thread does not come back after the cycles, which is a hang.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "rupina/platform/mp3_mci.hpp"
#include "rupina/platform/testing/sound_seam.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace seam = rupina::platform::seam;

// Calls `each` with the /proc folder of every thread of a process.
template <typename EachThread>
void forEachThread(pid_t pid, EachThread each) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') {
            each(tasks + "/" + entry->d_name);
        }
    }
    ::closedir(dir);
}

// Processor seconds a process has used, all its threads, to the nanosecond
// (/proc/PID/task/*/schedstat; /proc/PID/stat counts in 10 ms ticks, too
// coarse for a player that uses a fraction of a percent).
double cpuSeconds(pid_t pid) {
    double total = 0;
    forEachThread(pid, [&total](const std::string& task) {
        std::ifstream schedstat(task + "/schedstat");
        double onCpuNs = 0;
        if (schedstat >> onCpuNs) {
            total += onCpuNs / 1e9;
        }
    });
    return total;
}

// Context switches of all a process's threads: each is a wake-up or a
// preemption.
long contextSwitches(pid_t pid) {
    long total = 0;
    forEachThread(pid, [&total](const std::string& task) {
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:")) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    });
    return total;
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// What the bench returns where it measures nothing (CTest's skip).
constexpr int kSkipped = 77;

double loadAverage() {
    double one = 0;
    std::ifstream("/proc/loadavg") >> one;
    return one;
}

// A PulseAudio server with one null sink, nobody's but the bench's.
class SoundServer {
public:
    bool start() {
        if (!dir_.isValid() || !QDir(dir_.path()).mkdir(QStringLiteral("runtime"))) {
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           dir_.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("HOME"), dir_.path());
        server_.setProcessEnvironment(environment);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        const QString socket = dir_.filePath(QStringLiteral("native"));
        server_.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=nullsink")});
        if (!server_.waitForStarted(5000)) {
            return false;
        }
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        for (int i = 0; i < 200; ++i) {
            QProcess info;
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitCode() == 0) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }
    pid_t pid() const { return static_cast<pid_t>(server_.processId()); }
    ~SoundServer() {
        server_.kill();
        server_.waitForFinished(5000);
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
};

// Two processes that keep both cores busy while they live.
class Load {
public:
    Load() {
        for (int i = 0; i < 2; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                volatile unsigned long spin = 0;
                for (;;) {
                    spin = spin + 1;
                }
            }
            children_.push_back(child);
        }
    }
    ~Load() {
        for (const pid_t child : children_) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::vector<pid_t> children_;
};

// How long the calls held the calling thread, and why the slow ones were
// slow: a call that had to wait (for a lock) switches out of its own accord,
// one the scheduler took the core from is preempted.
struct Spread {
    double median = 0;
    double p99 = 0;
    double worst = 0;
    long overAFrame = 0;  // longer than a frame at 60 Hz, which a player could see
    long waited = 0;
    long preempted = 0;
};

double microsOf(Clock::duration took) {
    return std::chrono::duration<double, std::micro>(took).count();
}

struct Timings {
    std::vector<double> micros;
    long waited = 0;
    long preempted = 0;

    void time(rupina::platform::seam::WatchedMp3Mci& mci, const char* command) {
        rusage before{};
        ::getrusage(RUSAGE_THREAD, &before);
        const auto start = Clock::now();
        mci.sendMci(command);
        micros.push_back(microsOf(Clock::now() - start));
        rusage after{};
        ::getrusage(RUSAGE_THREAD, &after);
        waited += after.ru_nvcsw > before.ru_nvcsw ? 1 : 0;
        preempted += after.ru_nivcsw > before.ru_nivcsw ? 1 : 0;
    }

    Spread spread() const {
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) {
            return {};
        }
        constexpr double frameMicros = 16667;
        const auto over =
            sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), frameMicros);
        return {sorted[sorted.size() / 2],
                sorted[sorted.size() * 99 / 100],
                sorted.back(),
                static_cast<long>(over),
                waited,
                preempted};
    }
};

struct Cycles {
    Spread play;
    Spread close;
    bool cameBack = false;
};

// play, let it sound briefly, close, as a player who restarts quickly would.
Cycles cycle(rupina::platform::seam::WatchedMp3Mci& mci, int count) {
    Timings plays;
    Timings closes;
    for (int i = 0; i < count; ++i) {
        plays.time(mci, R"(play "game.mp3")");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        closes.time(mci, R"(close "game.mp3")");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {plays.spread(), closes.spread(), seam::waitUntilIdle(mci)};
}

void printSpread(const char* what, const Spread& spread) {
    std::printf(
        "%-8s median %6.3f ms  p99 %6.3f ms  worst %6.3f ms  over a frame %ld"
        "  (waited %ld, preempted %ld)\n",
        what, spread.median / 1000, spread.p99 / 1000, spread.worst / 1000, spread.overAFrame,
        spread.waited, spread.preempted);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int seconds = 10;
    int cycles = 1000;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--seconds") {
            seconds = args[i + 1].toInt();
        } else if (args[i] == u"--cycles") {
            cycles = args[i + 1].toInt();
        }
    }

    // The figures are PulseAudio's and the game's, beside each other: on a
    // machine whose sound is PipeWire's, pulseaudio cannot be installed, and
    // there is nothing to measure against (kSkipped tells the suite so).
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        std::fprintf(stderr,
                     "rupina_sound_bench: needs pulseaudio, which this machine does not "
                     "have (its sound is PipeWire's?): nothing measured\n");
        return kSkipped;
    }
    SoundServer server;
    if (!server.start()) {
        std::fprintf(stderr, "rupina_sound_bench: cannot start a PulseAudio null sink\n");
        return 1;
    }
    QTemporaryDir dir;
    for (const char* name : {"game.mp3", "seikou.mp3"}) {
        if (!QFile::copy(QStringLiteral(RUPINA_PROJECT_SOUNDS "/") + QLatin1String(name),
                         dir.filePath(QLatin1String(name)))) {
            std::fprintf(stderr, "rupina_sound_bench: cannot copy %s\n", name);
            return 1;
        }
    }
    QDir::setCurrent(dir.path());
    std::printf("rupina_sound_bench: %u cores, load average %.2f at the start\n",
                std::thread::hardware_concurrency(), loadAverage());

    const pid_t self = ::getpid();
    const double rssBefore = residentMiB();
    rupina::platform::seam::WatchedMp3Mci mci;

    // The first play: the connection to the server is made then.
    timespec cpu0{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto firstStart = Clock::now();
    mci.sendMci(R"(play "game.mp3")");
    const double firstMicros = microsOf(Clock::now() - firstStart);
    timespec cpu1{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    const double firstCpuMicros = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) * 1e6 +
                                  static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) / 1e3;
    if (!seam::waitUntilIdle(mci) ||
        seam::playingSounds(mci) != std::vector<std::string>{"game.mp3"}) {
        std::fprintf(stderr, "rupina_sound_bench: the music does not play\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // settled in

    // The music plays; the calling thread sleeps, as the game's does between
    // its clock ticks.
    const double gameCpu0 = cpuSeconds(self);
    const double serverCpu0 = cpuSeconds(server.pid());
    const long gameSwitches0 = contextSwitches(self);
    const long serverSwitches0 = contextSwitches(server.pid());
    const auto since = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - since).count();
    const double gameCpu = (cpuSeconds(self) - gameCpu0) / wall * 100;
    const double serverCpu = (cpuSeconds(server.pid()) - serverCpu0) / wall * 100;
    const double gameWakeups = static_cast<double>(contextSwitches(self) - gameSwitches0) / wall;
    const double serverWakeups =
        static_cast<double>(contextSwitches(server.pid()) - serverSwitches0) / wall;
    const double rssPlaying = residentMiB();
    const bool stillPlaying = seam::playingSounds(mci) == std::vector<std::string>{"game.mp3"};
    mci.sendMci(R"(close "game.mp3")");

    std::printf("first play on the calling thread     %.3f ms (%.3f ms processor)\n",
                firstMicros / 1000, firstCpuMicros / 1000);
    std::printf("while the music plays (%d s)%s\n", seconds,
                stillPlaying ? "" : "  [the music had stopped!]");
    std::printf("  processor, game (all threads)      %.3f %% of a core   (target <= 0.3)\n",
                gameCpu);
    std::printf("  processor, sound server            %.3f %% of a core   (target <= 0.3)\n",
                serverCpu);
    std::printf("  wake-ups, game                     %.1f /s\n", gameWakeups);
    std::printf("  wake-ups, sound server             %.1f /s\n", serverWakeups);
    std::printf("  memory added by the player         %.2f MiB          (target <= 3)\n",
                rssPlaying - rssBefore);

    const Cycles quiet = cycle(mci, cycles);
    std::printf("%d play/close cycles, no load of the bench's own (load average %.2f)%s\n", cycles,
                loadAverage(), quiet.cameBack ? "" : "  [HUNG]");
    printSpread("  play", quiet.play);
    printSpread("  close", quiet.close);
    Cycles loaded;
    {
        const Load load;
        loaded = cycle(mci, cycles);
    }
    std::printf("%d play/close cycles, two busy processes%s\n", cycles,
                loaded.cameBack ? "" : "  [HUNG]");
    printSpread("  play", loaded.play);
    printSpread("  close", loaded.close);

    mci.sendMci(R"(play "game.mp3")");
    seam::waitUntilIdle(mci);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double rssAfter = residentMiB();
    std::printf(
        "memory after %d cycles, playing       %+.2f MiB against the first play  "
        "(target <= +2)\n",
        2 * cycles, rssAfter - rssPlaying);
    std::printf("load average at the end %.2f\n", loadAverage());
    return quiet.cameBack && loaded.cameBack && stillPlaying ? 0 : 1;
}
