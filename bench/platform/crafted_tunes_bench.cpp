// SPDX-License-Identifier: MIT
// How long crafted tune files hold the sound thread, and what they cost:
//
//   rupina_crafted_tunes_bench [--large] [--write DIR]
//
// --write DIR only writes the files into DIR, as NN.mp3, with a line for each
// in DIR/cases.txt ("NN.mp3<TAB>what it is"), for other players to be
// measured with (bench/windows-crafted-tunes plays them under Wine).
//
// For each file, put in place of "seikou.mp3" while "game.mp3" plays:
// - open: `play "seikou.mp3"` until the sound thread has carried it out;
// - close: `play "seikou.mp3"` then at once `close "game.mp3"`, until the
//   music has stopped (the win sequence, the other way round);
// - exit: `play "seikou.mp3"` then the player goes, until it has gone;
// - the lines one play and the decoding to its end wrote on stderr, the share
//   of the good tune that decodes, and the peak memory of the process that did it.
// Each file is measured in a process of its own, with an output that only
// notes what it is given, so no sound server is needed. --large adds the
// 100 000-frame tag.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crafted_tunes.hpp"
#include "decoded_length.hpp"
#include "rupina/platform/mp3_decoder.hpp"
#include "rupina/platform/mp3_mci.hpp"
#include "rupina/platform/sound_output.hpp"
#include "rupina/platform/testing/sound_seam.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using rupina::platform::OutputStream;
using rupina::platform::PcmSource;
using rupina::platform::SoundOutput;
using rupina::platform::seam::WatchedMp3Mci;
namespace crafted = rupina::testing::crafted;
namespace seam = rupina::platform::seam;

// When "game.mp3" was last silenced.
struct Stops {
    std::mutex mutex;
    Clock::time_point gameStopped{};
};

class NotingOutput final : public SoundOutput {
public:
    explicit NotingOutput(Stops& stops) : stops_(stops) {}
    class Stream final : public OutputStream {
    public:
        Stream(Stops& stops, std::string name, std::unique_ptr<PcmSource> source)
            : stops_(stops), name_(std::move(name)), source_(std::move(source)) {}
        ~Stream() override {
            if (name_ == "game.mp3") {
                const std::scoped_lock lock(stops_.mutex);
                stops_.gameStopped = Clock::now();
            }
        }
        State state() const override { return State::playing; }

    private:
        Stops& stops_;
        std::string name_;
        std::unique_ptr<PcmSource> source_;
    };
    std::unique_ptr<OutputStream> start(std::string_view name,
                                        std::unique_ptr<PcmSource> source) override {
        return std::make_unique<Stream>(stops_, std::string(name), std::move(source));
    }

private:
    Stops& stops_;
};

double secondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
    return std::chrono::duration<double>(end - start).count();
}

std::size_t countLines(const std::string& path) {
    std::ifstream in(path);
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

struct Result {
    double open = 0;
    double close = 0;
    double exit = 0;
    std::size_t lines = 0;
    double decoded = 0;
    long peakMiB = 0;
};

// In a child process: the measurements of one file, written to `out`.
Result measure(const std::filesystem::path& dir, std::size_t goodBytes) {
    Result result;
    const std::string err = (dir / "stderr.txt").string();
    const int saved = ::dup(STDERR_FILENO);
    std::freopen(err.c_str(), "w", stderr);
    {
        Stops stops;
        WatchedMp3Mci mci(std::make_unique<NotingOutput>(stops));
        mci.sendMci(R"(play "game.mp3")");
        seam::waitUntilIdle(mci, std::chrono::seconds(120));
        const auto start = Clock::now();
        mci.sendMci(R"(play "seikou.mp3")");
        seam::waitUntilIdle(mci, std::chrono::seconds(120));
        result.open = secondsSince(start);
    }
    // Played to its end, as the output would.
    result.decoded =
        goodBytes == 0
            ? 0
            : 100.0 *
                  static_cast<double>(
                      rupina::testing::decodedLength((dir / "seikou.mp3").string()).bytes) /
                  static_cast<double>(goodBytes);
    std::fflush(stderr);
    result.lines = countLines(err);
    std::freopen("/dev/null", "w", stderr);
    {
        Stops stops;
        WatchedMp3Mci mci(std::make_unique<NotingOutput>(stops));
        mci.sendMci(R"(play "game.mp3")");
        seam::waitUntilIdle(mci, std::chrono::seconds(120));
        const auto start = Clock::now();
        mci.sendMci(R"(play "seikou.mp3")");
        mci.sendMci(R"(close "game.mp3")");
        for (;;) {
            {
                const std::scoped_lock lock(stops.mutex);
                if (stops.gameStopped > start) {
                    result.close = secondsSince(start, stops.gameStopped);
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        seam::waitUntilIdle(mci, std::chrono::seconds(120));
    }
    {
        Stops stops;
        auto mci = std::make_unique<WatchedMp3Mci>(std::make_unique<NotingOutput>(stops));
        mci->sendMci(R"(play "game.mp3")");
        seam::waitUntilIdle(*mci, std::chrono::seconds(120));
        mci->sendMci(R"(play "seikou.mp3")");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the open is under way
        const auto start = Clock::now();
        mci.reset();
        result.exit = secondsSince(start);
    }
    ::dup2(saved, STDERR_FILENO);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    result.peakMiB = usage.ru_maxrss / 1024;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    bool large = false;
    std::filesystem::path writeTo;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0) {
            large = true;
        } else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            writeTo = argv[++i];
        } else {
            std::fprintf(stderr, "usage: rupina_crafted_tunes_bench [--large] [--write DIR]\n");
            return 2;
        }
    }
    const std::filesystem::path sounds = RUPINA_PROJECT_SOUNDS;
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return crafted::Bytes(std::istreambuf_iterator<char>(in), {});
    };
    const crafted::Bytes game = read(sounds / "game.mp3");
    const crafted::Bytes seikou = read(sounds / "seikou.mp3");
    const std::size_t middle = crafted::frameOffsets(seikou).size() / 2;

    struct Case {
        std::string what;
        std::function<bool(const std::string&)> write;
    };
    const auto bytes = [](crafted::Bytes content) {
        return [content = std::move(content)](const std::string& path) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << content;
            return static_cast<bool>(out);
        };
    };
    // Made as they are written, so that no file of 64 MiB stays in the
    // memory of the process that measures the next.
    const auto made = [](std::function<crafted::Bytes()> make) {
        return [make = std::move(make)](const std::string& path) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << make();
            return static_cast<bool>(out);
        };
    };
    // Where a zeroed disk block was seen to silence the rest of the tune, and
    // where the tune's fourth frame starts.
    constexpr std::size_t hole = 49210;
    const std::size_t fourth = crafted::frameOffsets(seikou).at(3);
    constexpr std::size_t foreignBytes = std::size_t{64} << 20;
    std::vector<Case> cases = {
        {"the good success tune", bytes(seikou)},
        {"ID3v2 tag, 20 000 text frames", bytes(crafted::manyTextFrames(seikou, 20000))},
        {"ID3v2 tag, 50 000 text frames", bytes(crafted::manyTextFrames(seikou, 50000))},
        {"4 tag headers of 256 MiB over a hole",
         [&](const std::string& path) { return crafted::writeHugeTags(path, seikou, 4); }},
        {"Layer II joint stereo, 1000 frames", bytes(crafted::layerTwoJointStereo(1000))},
        {"sample rate bit flipped mid-tune",
         bytes(crafted::flipHeaderBit(seikou, middle, 10).value_or(""))},
        {"4 KiB of zeros over its middle", bytes(crafted::writtenOver(seikou, hole, 4096))},
        {"4 KiB of 0xff over its middle", bytes(crafted::writtenOver(seikou, hole, 4096, '\xff'))},
        {"64 KiB of zeros put in its middle",
         bytes(crafted::insertedAt(seikou, hole, crafted::Bytes(65536, '\0')))},
        {"64 MiB of MPEG 2.5 frames after frame 4", made([&] {
             return crafted::framesInserted(seikou, fourth, crafted::lowRateFrame(), foreignBytes);
         })},
        {"64 MiB of Layer II frames after frame 4", made([&] {
             return crafted::framesInserted(seikou, fourth, crafted::layerTwoJointStereo(1),
                                            foreignBytes);
         })},
        {"3 frames, then 64 MiB of random bytes",
         made([&] { return seikou.substr(0, fourth) + crafted::noise(foreignBytes); })},
        {"2 MPEG 2.5 frames in front",
         bytes(crafted::lowRateFrame() + crafted::lowRateFrame() + seikou)},
        {"3 mono frames in front",
         bytes(crafted::monoFrame() + crafted::monoFrame() + crafted::monoFrame() + seikou)},
        {"ID3v2.3 tag with the footer flag", bytes(crafted::tagged(seikou, 3, 0x10, 256))},
    };
    if (large) {
        cases.push_back(
            {"ID3v2 tag, 100 000 text frames", bytes(crafted::manyTextFrames(seikou, 100000))});
    }

    if (!writeTo.empty()) {
        std::filesystem::create_directories(writeTo);
        std::ofstream list(writeTo / "cases.txt", std::ios::trunc);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%02zu.mp3", i);
            if (!cases[i].write((writeTo / name).string())) {
                std::fprintf(stderr, "cannot write %s\n", (writeTo / name).c_str());
                return 1;
            }
            list << name << '\t' << cases[i].what << '\n';
        }
        return list ? 0 : 1;
    }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rupina-crafted-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    bytes(game)((dir / "game.mp3").string());
    bytes(seikou)((dir / "seikou.mp3").string());
    const std::size_t goodBytes =
        rupina::testing::decodedLength((dir / "seikou.mp3").string()).bytes;

    std::printf("%-40s %8s %8s %8s %6s %8s %8s\n", "seikou.mp3 is", "open s", "close s", "exit s",
                "lines", "decoded", "peak MiB");
    for (const Case& each : cases) {
        if (!each.write((dir / "seikou.mp3").string())) {
            std::printf("%-40s cannot write the file\n", each.what.c_str());
            continue;
        }
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return 1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            const Result r = measure(dir, goodBytes);
            ::write(pipeFds[1], &r, sizeof r);
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        Result r;
        const bool got = ::read(pipeFds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        ::close(pipeFds[0]);
        ::waitpid(child, nullptr, 0);
        if (!got) {
            std::printf("%-40s the measuring process died\n", each.what.c_str());
            continue;
        }
        std::printf("%-40s %8.3f %8.3f %8.3f %6zu %7.1f%% %8ld\n", each.what.c_str(), r.open,
                    r.close, r.exit, r.lines, r.decoded, r.peakMiB);
        std::fflush(stdout);
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
