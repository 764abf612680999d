#include "rupina/platform/qt_mci.hpp"

#include <QAudioDevice>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QThread>
#include <utility>

#include "failure_line.hpp"
#include "sound_deck.hpp"

namespace rupina::platform {

QtMci::QtMci() : QtMci(openQtSound) {}

QtMci::QtMci(SoundOpener opener)
    : thread_(std::make_unique<QThread>()), deck_(std::make_unique<SoundDeck>(std::move(opener))) {
    // The media backend repeats every warning of its pipeline on stderr, three
    // lines a play when no sound server runs; our own single line per failure
    // says enough. QT_LOGGING_RULES still brings them back for a developer.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.*.warning=false"));
    // Meet the audio devices here, so the media backend's shared state belongs
    // to the thread that made us rather than to the sound thread, which ends
    // with us.
    static_cast<void>(QMediaDevices::defaultAudioOutput());
    thread_->setObjectName(QStringLiteral("rupina sound"));
    deck_->moveToThread(thread_.get());
    thread_->start();
}

QtMci::~QtMci() {
    QThread* const home = QThread::currentThread();
    SoundDeck* const deck = deck_.get();
    QMetaObject::invokeMethod(
        deck,
        [deck, home] {
            deck->closeAll();
            // Hand the deck back so it is destroyed on the thread that owns it.
            deck->moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

void QtMci::sendMci(std::string_view command) {
    const auto parsed = parseMciCommand(command);
    if (!parsed) {
        writeFailureLine("unknown sound command: " + std::string(command));
        return;
    }
    SoundDeck* const deck = deck_.get();
    if (parsed->verb == MciCommand::Verb::close) {
        QMetaObject::invokeMethod(
            deck, [deck, name = parsed->name] { deck->close(name); }, Qt::QueuedConnection);
        return;
    }
    // The current directory is the one at the moment of the command, not when
    // the sound thread gets to it.
    const QString path = QDir::current().absoluteFilePath(
        QFile::decodeName(QByteArray::fromStdString(parsed->name)));
    QMetaObject::invokeMethod(
        deck, [deck, name = parsed->name, path] { deck->play(name, path); }, Qt::QueuedConnection);
}

void QtMci::waitUntilIdle() {
    // The sound thread takes its work in order, so once this empty task has
    // run, so has everything sent before it.
    QMetaObject::invokeMethod(
        deck_.get(), [] {}, Qt::BlockingQueuedConnection);
}

std::vector<std::string> QtMci::playingSounds() {
    std::vector<std::string> names;
    SoundDeck* const deck = deck_.get();
    QMetaObject::invokeMethod(
        deck, [deck, &names] { names = deck->playing(); }, Qt::BlockingQueuedConnection);
    return names;
}

}  // namespace rupina::platform
