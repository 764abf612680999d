// How long sendMci() keeps the calling thread, the game's only thread, with
// the sound file present, absent and corrupt. Only the call is timed; between
// calls the bench waits for the sound thread and closes the sound again, so
// every call is a first play that must open its file.
//
//   rupina_sound_command_bench [--benchmark_...]
//
// Reports the median and the worst call in microseconds per case; the game
// needs the worst well under one frame (16 ms). Play it with a sound server
// running to time the real thing; without one, the media backend plays into
// nothing and the figures still hold for the calling thread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rupina/platform/qt_mci.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The project's own tune when it is there, otherwise ten seconds of tone.
bool makeTune(const QString& path) {
    const QString project = QStringLiteral(RUPINA_PROJECT_SOUNDS "/game.mp3");
    if (QFile::exists(project)) {
        return QFile::copy(project, path);
    }
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
               QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
               QStringLiteral("10"), QStringLiteral("sine"), QStringLiteral("440")});
    return sox.waitForFinished(30000) && sox.exitCode() == 0;
}

bool makeNoise(const QString& path) {
    QByteArray bytes(64 * 1024, '\0');
    std::uint32_t state = 2024;
    for (char& byte : bytes) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 24);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Failures each write one line on stderr; keep them out of the figures' way.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

void reportSpread(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
    state.counters["calls"] = static_cast<double>(micros.size());
    // A call longer than one frame at 60 Hz would be a visible stutter.
    constexpr double frameMicros = 16000;
    state.counters["over_a_frame"] = static_cast<double>(
        micros.end() - std::upper_bound(micros.begin(), micros.end(), frameMicros));
}

// One directory per file state: "present", "absent" and "corrupt" all ask for
// game.mp3, as the game does.
class Stage {
public:
    Stage() {
        ok_ = dir_.isValid() && QDir(dir_.path()).mkdir(QStringLiteral("present")) &&
              QDir(dir_.path()).mkdir(QStringLiteral("absent")) &&
              QDir(dir_.path()).mkdir(QStringLiteral("corrupt")) &&
              makeTune(dir_.filePath(QStringLiteral("present/game.mp3"))) &&
              makeNoise(dir_.filePath(QStringLiteral("corrupt/game.mp3")));
    }
    bool ok() const { return ok_; }
    QString where(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

void playCommand(benchmark::State& state, const char* fileState) {
    const Stage stage;
    if (!stage.ok()) {
        state.SkipWithError("could not prepare the sound files (is sox installed?)");
        return;
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(stage.where(fileState));
    {
        const QuietStderr quiet;
        rupina::platform::QtMci mci;
        std::vector<double> micros;
        for (auto _ : state) {
            const auto start = Clock::now();
            mci.sendMci(R"(play "game.mp3")");
            const std::chrono::duration<double> took = Clock::now() - start;
            state.SetIterationTime(took.count());
            micros.push_back(took.count() * 1e6);
            // Let the sound thread finish opening, then start over closed.
            mci.waitUntilIdle();
            mci.sendMci(R"(close "game.mp3")");
            mci.waitUntilIdle();
            QCoreApplication::processEvents();
        }
        reportSpread(state, std::move(micros));
    }
    QDir::setCurrent(previous);
}

void closeCommand(benchmark::State& state) {
    const Stage stage;
    if (!stage.ok()) {
        state.SkipWithError("could not prepare the sound files (is sox installed?)");
        return;
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(stage.where("present"));
    {
        rupina::platform::QtMci mci;
        std::vector<double> micros;
        for (auto _ : state) {
            mci.sendMci(R"(play "game.mp3")");
            mci.waitUntilIdle();
            const auto start = Clock::now();
            mci.sendMci(R"(close "game.mp3")");
            const std::chrono::duration<double> took = Clock::now() - start;
            state.SetIterationTime(took.count());
            micros.push_back(took.count() * 1e6);
            mci.waitUntilIdle();
        }
        reportSpread(state, std::move(micros));
    }
    QDir::setCurrent(previous);
}

// For comparison: the same first play with the media player on the calling
// thread, as it would be without the sound thread. This is the cost the
// sound thread keeps off the game.
void playerOnTheCallingThread(benchmark::State& state, const char* fileState) {
    const Stage stage;
    if (!stage.ok()) {
        state.SkipWithError("could not prepare the sound files (is sox installed?)");
        return;
    }
    const QString path = stage.where(fileState) + QStringLiteral("/game.mp3");
    const QuietStderr quiet;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto player = rupina::platform::openQtSound(path, [](const std::string&) {});
        player->playFromStart();
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        QCoreApplication::processEvents();
    }
    reportSpread(state, std::move(micros));
}

// Making the sound commands' owner at start-up: a thread and a first look at
// the audio devices.
void startUp(benchmark::State& state) {
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        const rupina::platform::QtMci mci;
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
    }
    reportSpread(state, std::move(micros));
}

}  // namespace

BENCHMARK_CAPTURE(playCommand, file_present, "present")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(playCommand, file_absent, "absent")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(playCommand, file_corrupt, "corrupt")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(playerOnTheCallingThread, file_present, "present")
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(playerOnTheCallingThread, file_corrupt, "corrupt")
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(closeCommand)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(startUp)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
