// SPDX-License-Identifier: MIT
#include "rupina/window/late_pictures.hpp"

#include <QResource>
#include <utility>

#include "rupina/platform/failure_line.hpp"

namespace rupina::window {

namespace {

void say(const std::string& what) {
    platform::writeFailureLine(std::string("the pictures of the win (") + LatePictures::kFileName +
                               ") " + what);
}

}  // namespace

LatePictures::LatePictures(std::uint64_t bytes, std::uint64_t fingerprint)
    : bytes_(bytes), fingerprint_(fingerprint) {}

LatePictures::~LatePictures() {
    if (registered_) QResource::unregisterResource(reinterpret_cast<const uchar*>(file_.data()));
}

std::uint64_t LatePictures::fingerprintOf(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3u;
    }
    return h;
}

bool LatePictures::take(std::string file) {
    if (registered_) return false;
    // Qt trusts a resource file's offsets: one cut short on the way, a
    // server's page in its place or a copy of another version would have it
    // read past the end. Only the very file the program was built with goes
    // in.
    if (file.size() != bytes_) {
        say("are not this version's: " + std::to_string(file.size()) + " bytes came, " +
            std::to_string(bytes_) + " were expected");
        return false;
    }
    if (fingerprintOf(file) != fingerprint_) {
        say("are not this version's: their bytes differ");
        return false;
    }
    file_ = std::move(file);
    if (!QResource::registerResource(reinterpret_cast<const uchar*>(file_.data()))) {
        say("could not be opened");
        file_.clear();
        return false;
    }
    registered_ = true;
    return true;
}

void LatePictures::missed() {
    say("could not be fetched");
}

}  // namespace rupina::window
