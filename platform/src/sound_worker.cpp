#include "sound_worker.hpp"

#include <QSemaphore>
#include <utility>

namespace rupina::platform {

SoundWorker::SoundWorker(SoundOpener opener)
    : deck_(std::make_unique<SoundDeck>(std::move(opener))) {
    thread_.setObjectName(QStringLiteral("rupina sound"));
    deck_->moveToThread(&thread_);
    thread_.start();
}

SoundWorker::~SoundWorker() = default;

void SoundWorker::post(std::uint64_t serial, Task task) {
    SoundDeck* const deck = deck_.get();
    QMetaObject::invokeMethod(
        deck,
        [this, deck, serial, task = std::move(task)] {
            if (stoodDown_.load()) {
                deck->closeAll();
            } else {
                task(*deck);
            }
            done_.store(serial);
        },
        Qt::QueuedConnection);
}

bool SoundWorker::run(Task task, std::chrono::milliseconds limit) {
    // Shared, so a task that runs after the caller gave up still has it.
    const auto finished = std::make_shared<QSemaphore>();
    SoundDeck* const deck = deck_.get();
    QMetaObject::invokeMethod(
        deck,
        [deck, finished, task = std::move(task)] {
            task(*deck);
            finished->release();
        },
        Qt::QueuedConnection);
    return finished->tryAcquire(1, static_cast<int>(limit.count()));
}

void SoundWorker::standDown() {
    stoodDown_.store(true);
    // Something queued behind the task it hangs in, so that once it is done
    // with that one, the sound it may have started is closed.
    SoundDeck* const deck = deck_.get();
    QMetaObject::invokeMethod(
        deck, [deck] { deck->closeAll(); }, Qt::QueuedConnection);
}

bool SoundWorker::shutDown(std::chrono::milliseconds limit) {
    QThread* const home = QThread::currentThread();
    const bool answered = run(
        [home](SoundDeck& deck) {
            deck.closeAll();
            // Hand the deck back so it is destroyed on the thread that owns it.
            deck.moveToThread(home);
        },
        limit);
    if (!answered) {
        return false;
    }
    thread_.quit();
    thread_.wait();
    return true;
}

}  // namespace rupina::platform
