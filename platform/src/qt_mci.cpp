#include "rupina/platform/qt_mci.hpp"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "failure_line.hpp"
#include "sound_deck.hpp"
#include "sound_worker.hpp"

namespace rupina::platform {

namespace {

using std::chrono::milliseconds;

// Ends a sound thread, or, if it does not answer, leaves it to the end of the
// process: a thread locked up inside the media backend can be neither stopped
// nor joined, and waiting for it would hang the game on its way out.
void retire(std::unique_ptr<SoundWorker> worker, milliseconds limit) {
    if (!worker->shutDown(limit)) {
        static_cast<void>(worker.release());
    }
}

}  // namespace

QtMci::QtMci() : QtMci(openQtSound) {}

QtMci::QtMci(SoundOpener opener, milliseconds stallLimit)
    : opener_(std::move(opener)), stallLimit_(stallLimit) {
    // The media backend repeats every warning of its pipeline on stderr, three
    // lines a play when no sound server runs; our own single line per failure
    // says enough. QT_LOGGING_RULES still brings them back for a developer.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.*.warning=false"));
    // Nothing of the media backend is touched on this thread, not even the
    // list of audio devices: with a sound server that takes calls and never
    // answers, the first look at it waits half a minute.
    worker_ = std::make_unique<SoundWorker>(opener_);
}

QtMci::~QtMci() {
    retire(std::move(worker_), milliseconds(3000));
    for (auto& worker : lockedUp_) {
        retire(std::move(worker), milliseconds(500));
    }
}

void QtMci::sendMci(std::string_view command) {
    const auto parsed = parseMciCommand(command);
    if (!parsed) {
        writeFailureLine("unknown sound command: " + std::string(command));
        return;
    }
    if (parsed->verb == MciCommand::Verb::close) {
        send([name = parsed->name](SoundDeck& deck) { deck.close(name); });
        return;
    }
    // The current directory is the one at the moment of the command, not when
    // the sound thread gets to it.
    const QString path = QDir::current().absoluteFilePath(
        QFile::decodeName(QByteArray::fromStdString(parsed->name)));
    send([name = parsed->name, path](SoundDeck& deck) { deck.play(name, path); });
}

void QtMci::send(Task task) {
    const std::uint64_t serial = nextSerial_++;
    waiting_.push_back({serial, task, std::chrono::steady_clock::now()});
    worker_->post(serial, std::move(task));
    QTimer::singleShot(stallLimit_, &watch_, [this] { checkProgress(); });
}

void QtMci::checkProgress() {
    const std::uint64_t done = worker_->doneUpTo();
    std::erase_if(waiting_, [done](const Waiting& waiting) { return waiting.serial <= done; });
    const auto now = std::chrono::steady_clock::now();
    if (waiting_.empty() || now - waiting_.front().sent < stallLimit_) {
        return;
    }
    // A backend that locks up every time (a sound server that takes calls
    // and never answers) would otherwise cost a thread every few seconds.
    constexpr std::size_t mostThreadsLeftBehind = 3;
    if (lockedUp_.size() >= mostThreadsLeftBehind) {
        return;
    }
    writeFailureLine("the sound thread stopped answering; a new one takes over");
    worker_->standDown();
    lockedUp_.push_back(std::move(worker_));
    worker_ = std::make_unique<SoundWorker>(opener_);
    for (Waiting& waiting : waiting_) {
        waiting.sent = now;
        worker_->post(waiting.serial, waiting.task);
    }
    QTimer::singleShot(stallLimit_, &watch_, [this] { checkProgress(); });
}

bool QtMci::waitUntilIdle() {
    // The sound thread takes its work in order, so once this empty task has
    // run, so has everything sent before it.
    return worker_->run([](SoundDeck&) {}, stallLimit_);
}

std::vector<std::string> QtMci::playingSounds() {
    // Shared with the task, which may outlive this call if the thread is slow.
    const auto names = std::make_shared<std::vector<std::string>>();
    if (!worker_->run([names](SoundDeck& deck) { *names = deck.playing(); }, stallLimit_)) {
        return {};
    }
    return *names;
}

}  // namespace rupina::platform
