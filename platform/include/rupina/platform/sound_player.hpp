#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace rupina::platform {

// One open sound file, as the sound commands drive it. Destroying it stops
// the sound and releases the file.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts from the beginning whether it is playing, has ended or has never
    // started, and returns without waiting for the sound.
    virtual void playFromStart() = 0;
    virtual bool playing() const = 0;
};

// Reports, on the sound thread, that an opened file turned out unplayable
// after all (it may be reported more than once).
using SoundFailure = std::function<void(const std::string& why)>;

// Opens the file at an absolute `path` without starting it. The sound
// commands use openQtSound; tests put a recorder in its place.
using SoundOpener =
    std::function<std::unique_ptr<SoundPlayer>(const QString& path, SoundFailure failed)>;

// A player on Qt Multimedia, sounding on the default audio output.
std::unique_ptr<SoundPlayer> openQtSound(const QString& path, SoundFailure failed);

}  // namespace rupina::platform
