#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <memory>
#include <utility>

#include "rupina/platform/sound_player.hpp"

namespace rupina::platform {

namespace {

class QtSoundPlayer final : public SoundPlayer {
  public:
    QtSoundPlayer(const QString& path, SoundFailure failed)
        : source_(QUrl::fromLocalFile(path)), failed_(std::move(failed)) {}

    void playFromStart() override {
        falseEnds_ = 0;
        startFresh();
    }

    bool playing() const override {
        return player_ && player_->error() == QMediaPlayer::NoError &&
               player_->playbackState() == QMediaPlayer::PlayingState;
    }

  private:
    // Now and then the backend ends a fresh start at once, at position 0 of a
    // tune that runs for minutes (its duration sometimes not yet known); a new
    // player tried again plays it. Three tries, so a file that truly ends at
    // once cannot loop.
    static constexpr int maxFalseEnds = 3;
    static constexpr qint64 endSlackMs = 1000;

    void startFresh() {
        // Every start gets a fresh player. Rewinding a playing one (a seek to
        // the start, or stop and play) sometimes leaves the output silent on
        // the GStreamer backend, and the music loop restarts the tune every
        // lap; a new player costs a few milliseconds on the sound thread.
        player_.reset();
        player_ = std::make_unique<QMediaPlayer>();
        // The output belongs to its player and goes with it. It goes in
        // before the source: the other way round, the backend locks up
        // linking the decoder to it.
        player_->setAudioOutput(new QAudioOutput(player_.get()));
        QObject::connect(player_.get(), &QMediaPlayer::errorOccurred,
                         [failed = failed_](QMediaPlayer::Error, const QString& why) {
                             failed(why.toStdString());
                         });
        QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &guard_,
                         [this](QMediaPlayer::MediaStatus status) { checkEnd(status); });
        player_->setSource(source_);
        player_->play();
    }

    void checkEnd(QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia || falseEnds_ >= maxFalseEnds) {
            return;
        }
        // Ended where nothing was heard, or well before its end: not a true end.
        const qint64 position = player_->position();
        if (position > 0 && player_->duration() - position < endSlackMs) {
            return;
        }
        ++falseEnds_;
        // Not from inside the dying player's own signal.
        QMetaObject::invokeMethod(
            &guard_, [this] { startFresh(); }, Qt::QueuedConnection);
    }

    const QUrl source_;
    const SoundFailure failed_;
    // Context for calls back into this player; goes when it goes.
    QObject guard_;
    std::unique_ptr<QMediaPlayer> player_;
    int falseEnds_ = 0;
};

}  // namespace

std::unique_ptr<SoundPlayer> openQtSound(const QString& path, SoundFailure failed) {
    return std::make_unique<QtSoundPlayer>(path, std::move(failed));
}

}  // namespace rupina::platform
