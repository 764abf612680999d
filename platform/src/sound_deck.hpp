#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rupina/platform/sound_player.hpp"

namespace rupina::platform {

// The open sounds, one player for each quoted name. It lives on the sound
// thread and every member is called there.
class SoundDeck final : public QObject {
    Q_OBJECT
public:
    explicit SoundDeck(SoundOpener opener);
    ~SoundDeck() override;

    // Opens `path` under `name` unless it is open already, and starts it from
    // the beginning.
    void play(const std::string& name, const QString& path);
    // Stops and releases the sound; a name that is not open is no error.
    void close(const std::string& name);
    void closeAll();
    std::vector<std::string> playing() const;

private:
    struct Sound {
        QString path;
        std::unique_ptr<SoundPlayer> player;
        std::uint64_t serial = 0;
    };

    void fail(const std::string& name, std::uint64_t serial, const std::string& why);

    SoundOpener opener_;
    std::map<std::string, Sound> sounds_;
    std::uint64_t nextSerial_ = 0;
};

// Why the file at `path` cannot be handed to a player, or nothing if it can.
// Only a readable, non-empty regular file passes: a directory, a pipe or a
// device under the sound's name would make the backend fail late or wait for
// ever.
std::optional<std::string> whyNotPlayable(const QString& path);

}  // namespace rupina::platform
