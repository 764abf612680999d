// SPDX-License-Identifier: MIT
// The tunes the game finds in its directory are whatever the player left
// there: missing, empty, cut short, garbage, a directory, unreadable, or huge.
// Whatever they are, the whole game plays on: the board, the celebration,
// both buttons, the restart and the close, with the event loop never held up
// and at most a one-line message per failure on stderr.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <random>

#include "game_run.hpp"
#include "scenario.hpp"
#include "services.hpp"
#include "stall_watch.hpp"
#include "write_file.hpp"

namespace rupina::e2e {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

struct BrokenTune {
    const char* name;
    // Spoils the tune at `path` (a copy of the sample tune); false if it could not.
    std::function<bool(const QString& path)> spoil;
    // Plays the game as an unprivileged user, where a file's mode means something.
    bool unprivileged = false;
};

using rupina::testing::writeBytes;

// The sound layer's own tests take every kind of broken file (empty, cut
// short, a directory, a FIFO, a gigabyte of nothing, ...) one by one; a whole
// game is played only for the kinds that reach the game differently: a tune
// that is not there, one that is there but no tune, and one the player may
// not read.
const BrokenTune kBrokenTunes[] = {
    {"Missing", [](const QString& path) { return QFile::remove(path); }},
    {"RandomBytes",
     [](const QString& path) {
         std::mt19937 random(7);
         QByteArray bytes(256 * 1024, '\0');
         for (char& b : bytes) b = static_cast<char>(random() & 0xff);
         return writeBytes(path, bytes);
     }},
    {"Unreadable",
     [](const QString& path) { return ::chmod(QFile::encodeName(path).constData(), 0) == 0; },
     true},
};

void PrintTo(const BrokenTune& tune, std::ostream* out) {
    *out << tune.name;
}

class BrokenTunes : public ::testing::TestWithParam<BrokenTune> {};

TEST_P(BrokenTunes, TheWholeGamePlaysOn) {
    RUPINA_NEED_DISPLAY();
    const BrokenTune& broken = GetParam();
    GameRun game;
    ASSERT_TRUE(game.valid());
    for (const char* tune : {"game.mp3", "seikou.mp3"})
        ASSERT_TRUE(broken.spoil(game.file(QString::fromLatin1(tune)))) << tune;

    if (broken.unprivileged) {
        // Mode 000 stops everyone but root, and these tests may well run as
        // root: then the game is started as nobody, so the file is really
        // unreadable to it. nobody cannot reach the test's sound server
        // either, so here the game also plays without one.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chmod(QFile::encodeName(game.dirPath()).constData(), 0755), 0);
            ASSERT_TRUE(game.useCopyOfBinary());
            game.childSetup = [] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 ||
                    ::setuid(kNobody) != 0)
                    ::_exit(126);
            };
            // A home and a runtime directory of its own.
            const QString runtime = game.file(QStringLiteral("runtime-nobody"));
            ASSERT_TRUE(QDir().mkdir(runtime));
            ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), kNobody, kNogroup), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
            game.environment.insert(QStringLiteral("HOME"), game.dirPath());
            game.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        }
        // The same user really cannot read the tune.
        QProcess cat;
        if (game.childSetup) cat.setChildProcessModifier(game.childSetup);
        cat.start(QStringLiteral("cat"), {game.file(QStringLiteral("game.mp3"))});
        ASSERT_TRUE(cat.waitForFinished(5000));
        ASSERT_NE(cat.exitCode(), 0) << "the unreadable tune can be read by the game's user";
        RecordProperty("game_runs_as", ::geteuid() == 0 ? "nobody" : "the test's own user");
    }

    StallWatch stalls;
    ASSERT_TRUE(stalls.connected());
    ASSERT_TRUE(game.start()) << game.stderrLines().join(u'\n').toStdString();
    expectOnlyOneLineNotes(playWholeGame(game, stalls).stderrLines);
}

INSTANTIATE_TEST_SUITE_P(BothTunes, BrokenTunes, ::testing::ValuesIn(kBrokenTunes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rupina::e2e
