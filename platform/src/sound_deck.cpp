#include "sound_deck.hpp"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "failure_line.hpp"

namespace rupina::platform {

std::optional<std::string> whyNotPlayable(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return "no such file";
    }
    if (!info.isFile()) {
        return "not a regular file";
    }
    if (info.size() == 0) {
        return "the file is empty";
    }
    // Tried rather than asked: permission bits say nothing of ACLs, and the
    // superuser reads what the bits forbid.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "cannot read the file";
    }
    return std::nullopt;
}

SoundDeck::SoundDeck(SoundOpener opener) : opener_(std::move(opener)) {}

SoundDeck::~SoundDeck() = default;

void SoundDeck::play(const std::string& name, const QString& path) {
    const auto found = sounds_.find(name);
    if (found != sounds_.end() && found->second.path == path) {
        // Already open: from the beginning again, as the music loop expects
        // when it restarts the tune.
        found->second.player->playFromStart();
        return;
    }
    if (const auto why = whyNotPlayable(path)) {
        // A command that fails changes nothing, not even a sound open under
        // the same name from another directory.
        writeFailureLine("cannot play " + name + ": " + *why);
        return;
    }
    if (found != sounds_.end()) {
        sounds_.erase(found);  // the name now means a file in another directory
    }
    const std::uint64_t serial = nextSerial_++;
    auto player = opener_(path, [this, name, serial](const std::string& why) {
        // Complaints come from inside the player; take them up once control
        // is back in the event loop, where the player may safely go.
        QMetaObject::invokeMethod(
            this, [this, name, serial, why] { fail(name, serial, why); }, Qt::QueuedConnection);
    });
    if (!player) {
        writeFailureLine("cannot play " + name + ": no player for it");
        return;
    }
    Sound& sound = sounds_[name];
    sound = Sound{path, std::move(player), serial};
    sound.player->playFromStart();
}

void SoundDeck::close(const std::string& name) {
    sounds_.erase(name);
}

void SoundDeck::closeAll() {
    sounds_.clear();
}

std::vector<std::string> SoundDeck::playing() const {
    std::vector<std::string> names;
    for (const auto& [name, sound] : sounds_) {
        if (sound.player->playing()) {
            names.push_back(name);
        }
    }
    return names;
}

void SoundDeck::fail(const std::string& name, std::uint64_t serial, const std::string& why) {
    const auto found = sounds_.find(name);
    if (found == sounds_.end() || found->second.serial != serial) {
        return;  // closed or replaced since; nothing left to fail
    }
    // A broken file often complains twice; one line is enough.
    writeFailureLine("cannot play " + name + ": " + why);
    sounds_.erase(found);
}

}  // namespace rupina::platform
