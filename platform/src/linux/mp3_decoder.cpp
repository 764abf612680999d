// SPDX-License-Identifier: MIT
#include "rupina/platform/mp3_decoder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "rupina/platform/sound_watch.hpp"
#include "sound_libraries.hpp"

namespace rupina::platform {

namespace {

// Loaded by openMp3() before anything else here runs.
const Mpg123Library& mpg() {
    return *mpg123Library();
}

// The file as the decoder sees it: from the first byte after the tags in
// front of the tune to its end. Every read asks first whether the open is
// still wanted.
struct TuneFile {
    int fd = -1;
    off_t start = 0;
    off_t size = 0;
    off_t at = 0;
    const std::atomic<bool>* giveUp = nullptr;
    // Told of every read while the tune is being opened; once it is open
    // its reads no longer carry a give-up flag, and never reach it.
    SoundWatch* watch = nullptr;
    bool gaveUp = false;

    ~TuneFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    static mpg123_ssize_t read(void* self, void* into, std::size_t bytes) {
        auto& file = *static_cast<TuneFile*>(self);
        if (file.watch != nullptr && file.giveUp != nullptr) {
            file.watch->readingTune(*file.giveUp);
        }
        if (file.giveUp != nullptr && file.giveUp->load()) {
            file.gaveUp = true;
            errno = EINTR;
            return -1;
        }
        const auto left = static_cast<std::size_t>(std::max<off_t>(file.size - file.at, 0));
        const ssize_t got = ::pread(file.fd, into, std::min(bytes, left), file.start + file.at);
        if (got > 0) {
            file.at += got;
        }
        return got;
    }

    static off_t seek(void* self, off_t offset, int whence) {
        auto& file = *static_cast<TuneFile*>(self);
        off_t to = offset;
        if (whence == SEEK_CUR) {
            to += file.at;
        } else if (whence == SEEK_END) {
            to += file.size;
        } else if (whence != SEEK_SET) {
            errno = EINVAL;
            return -1;
        }
        if (to < 0) {
            errno = EINVAL;
            return -1;
        }
        file.at = to;
        return to;
    }
};

bool mono(unsigned long header) {
    return ((header >> 6) & 0x3) == 0x3;
}

// The header fields that make a frame part of this tune rather than another:
// MPEG version, layer, sampling rate, and mono or not.
bool sameStream(unsigned long a, unsigned long b) {
    constexpr unsigned long versionLayerRate = 0x001e0c00;
    return (a & versionLayerRate) == (b & versionLayerRate) && mono(a) == mono(b);
}

// What a frame with this header decodes to: its sampling rate (MPEG-1's,
// halved for MPEG-2, quartered for MPEG 2.5) and channel count.
PcmFormat formatOf(unsigned long header) {
    static constexpr long rates[4] = {44100, 48000, 32000, 0};
    const unsigned long version = (header >> 19) & 0x3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG 2.5
    const long divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    return {rates[(header >> 10) & 0x3] / divisor, mono(header) ? 1 : 2};
}

// How far into a tune the decoder looks for the next frame past bytes that
// are none: sixteen disk blocks that came back zeroed, and the frames torn
// at their edges, cost only themselves. Further than that the tune has
// turned to garbage and ends; searching megabytes of it would take minutes.
constexpr long resyncInTune = 72 * 1024;

// How much of the file one read may pass over without a frame of the tune
// before it gives way: a few milliseconds of skipping, so that megabytes of
// another stream's frames never hold the sound thread in one go.
constexpr off_t skipBeforeGivingWay = 256 * 1024;

// A stream that gave no more than this many frames before another ran on to
// the end of the file, for longer, was no tune but a stray piece in front of
// one.
constexpr int strayFrames = 8;

class Mp3Source final : public PcmSource {
public:
    Mp3Source(mpg123_handle* decoder, std::unique_ptr<TuneFile> file, PcmFormat format,
              unsigned long firstHeader, const std::atomic<bool>* giveWay)
        : decoder_(decoder),
          file_(std::move(file)),
          format_(format),
          header_(firstHeader),
          giveWay_(giveWay) {}
    ~Mp3Source() override {
        mpg().mpg123_close(decoder_);
        mpg().mpg123_delete(decoder_);
    }
    Mp3Source(const Mp3Source&) = delete;
    Mp3Source& operator=(const Mp3Source&) = delete;

    PcmFormat format() const override { return format_; }

    std::size_t read(std::span<std::byte> into) override {
        const auto frameBytes = static_cast<std::size_t>(format_.channels) * 2;
        const std::size_t wanted = into.size() / frameBytes * frameBytes;
        std::size_t filled = 0;
        moreLater_ = false;
        while (filled < wanted) {
            if (decoded_.empty()) {
                if (ended_) {
                    break;
                }
                const Next next = decodeNext();
                if (next == Next::later) {
                    moreLater_ = true;
                    break;
                }
                if (next == Next::ended) {
                    ended_ = true;
                    break;
                }
                continue;
            }
            const std::size_t take = std::min(decoded_.size(), wanted - filled);
            std::memcpy(into.data() + filled, decoded_.data(), take);
            decoded_ = decoded_.subspan(take);
            filled += take;
        }
        return filled;
    }

    bool moreLater() const override { return moreLater_; }

private:
    enum class Next { decoded, later, ended };

    // Decodes the next frame that belongs to the tune. `ended` at its end, or
    // where the file breaks off or turns to garbage for good; `later` when
    // told to give way, after passing over a long stretch with no frame of
    // the tune in it, or when the tune turned out to be another stream
    // (whose format the source now has).
    Next decodeNext() {
        const off_t from = file_->at;
        for (;;) {
            if ((giveWay_ != nullptr && giveWay_->load()) ||
                file_->at - from > skipBeforeGivingWay) {
                return Next::later;
            }
            if (!std::exchange(firstPending_, false) &&
                !isOk(mpg().mpg123_framebyframe_next(decoder_))) {
                return end();
            }
            unsigned long header = 0;
            unsigned char* body = nullptr;
            std::size_t bodyBytes = 0;
            if (mpg().mpg123_framedata(decoder_, &header, &body, &bodyBytes) != MPG123_OK) {
                continue;
            }
            // Past bytes that are no frame (a disk block that came back
            // zeroed), the decoder finds frame starts in whatever it meets.
            // Only a frame that follows the one before it directly is taken:
            // random bytes are full of false starts, which would be noise,
            // and where none has followed another for as far as the decoder
            // may look, the tune has turned to garbage for good.
            const off_t at = mpg().mpg123_framepos(decoder_);
            const bool follows = nextAt_ < 0 || at == nextAt_;
            nextAt_ = at + 4 + static_cast<off_t>(bodyBytes);
            if (follows) {
                followedAt_ = at;
            } else if (at - followedAt_ > resyncInTune) {
                return end();
            }
            if (!follows) {
                continue;
            }
            if (!sameStream(header, header_)) {
                // A frame of some other stream, as a flipped bit in its
                // header makes: decoding it would be noise, or another rate
                // the stream cannot change to. The tune plays on.
                if (otherRun_ == 0 || !sameStream(header, other_)) {
                    otherRun_ = 0;
                    otherStart_ = at;
                }
                ++otherRun_;
                other_ = header;
                continue;
            }
            otherRun_ = 0;
            off_t number = 0;
            unsigned char* audio = nullptr;
            std::size_t bytes = 0;
            if (mpg().mpg123_framebyframe_decode(decoder_, &number, &audio, &bytes) != MPG123_OK) {
                continue;
            }
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg().mpg123_getformat(decoder_, &rate, &channels, &encoding);
            if (bytes == 0 || audio == nullptr || PcmFormat{rate, channels} != format_) {
                continue;
            }
            ++tuneFrames_;
            decoded_ = {reinterpret_cast<const std::byte*>(audio), bytes};
            return Next::decoded;
        }
    }

    static bool isOk(int result) { return result == MPG123_OK || result == MPG123_NEW_FORMAT; }

    Next end() { return startOverAsTheOtherStream() ? Next::later : Next::ended; }

    // The first frames the decoder found fixed the tune's stream; when that
    // stream ended within a few frames and another ran on to the end of the
    // file, the other one is the tune (a stray piece of another file stood
    // in front of it), and it is played from the top, once. Only at the end
    // can the two be told apart: a tune may just as well start with a few
    // frames and go on after megabytes of another stream's.
    bool startOverAsTheOtherStream() {
        if (startedOver_ || tuneFrames_ > strayFrames || otherRun_ <= strayFrames) {
            return false;
        }
        startedOver_ = true;
        mpg().mpg123_close(decoder_);
        // From that stream's first frame, which may carry the note of how
        // much silence the encoder added at either end.
        if (otherStart_ > 0 && otherStart_ < file_->size) {
            file_->start += otherStart_;
            file_->size -= otherStart_;
        }
        file_->at = 0;
        if (mpg().mpg123_open_handle(decoder_, file_.get()) != MPG123_OK) {
            return false;
        }
        header_ = other_;
        format_ = formatOf(other_);
        firstPending_ = false;
        nextAt_ = -1;
        followedAt_ = 0;
        tuneFrames_ = 0;
        otherRun_ = 0;
        return true;
    }

    mpg123_handle* decoder_;
    std::unique_ptr<TuneFile> file_;
    PcmFormat format_;
    unsigned long header_;  // a frame of the tune's stream
    const std::atomic<bool>* giveWay_;
    std::span<const std::byte> decoded_;
    // The decoder has found the tune's first frame while it was opened, and
    // not decoded it yet.
    bool firstPending_ = true;
    bool ended_ = false;
    bool moreLater_ = false;
    off_t nextAt_ = -1;         // where the next frame should start (-1: anywhere)
    off_t followedAt_ = 0;      // the last frame that followed the one before
    int tuneFrames_ = 0;        // decoded so far
    unsigned long other_ = 0;   // the last frame of another stream
    long otherRun_ = 0;         // frames of that stream since the tune's last
    off_t otherStart_ = 0;      // where they began
    bool startedOver_ = false;  // as the other stream
};

std::string failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

void initOnce() {
    // Needed by older libmpg123 releases, harmless with newer ones.
    static const int initialised = mpg().mpg123_init();
    static_cast<void>(initialised);
}

// Steps over the ID3v2 tags in front of the tune by their headers alone: a
// tag may claim up to 256 MiB, or hold a hundred thousand frames, and the
// game reads none of it. Says where the tune starts, or why there is none.
constexpr int mostTags = 16;

std::string skipTags(TuneFile& file) {
    for (int tags = 0;; ++tags) {
        if (file.giveUp != nullptr && file.giveUp->load()) {
            file.gaveUp = true;
            return "given up";
        }
        std::array<unsigned char, 10> header{};
        const ssize_t got = ::pread(file.fd, header.data(), header.size(), file.start);
        if (got < 0) {
            return failure("cannot read the file");
        }
        const bool tag = got == 10 && std::memcmp(header.data(), "ID3", 3) == 0 &&
                         header[3] != 0xff && header[4] != 0xff &&
                         (header[6] | header[7] | header[8] | header[9]) < 0x80;
        if (!tag) {
            return {};
        }
        if (tags == mostTags) {
            return "not an MP3 tune (tag upon tag)";
        }
        const off_t size = (off_t{header[6]} << 21) | (off_t{header[7]} << 14) |
                           (off_t{header[8]} << 7) | off_t{header[9]};
        // Only version 2.4 has a footer; the same flag means nothing in an
        // older tag, whose tune starts right after it.
        const bool footer = header[3] == 4 && (header[5] & 0x10) != 0;
        file.start += 10 + size + (footer ? 10 : 0);
        if (file.start >= file.size) {
            return "not an MP3 tune (nothing after its tags)";
        }
    }
}

}  // namespace

OpenedTune openMp3(const std::string& path, const std::atomic<bool>* giveUp, SoundWatch* watch) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        return {nullptr, errno == ENOENT ? "no such file" : failure("cannot look at the file")};
    }
    // A pipe, a device or a directory under the tune's name would make the
    // decoder wait for ever or fail late; only a regular file is opened, and
    // without waiting, in case something else has taken its place since.
    if (!S_ISREG(info.st_mode)) {
        return {nullptr, "not a regular file"};
    }
    auto file = std::make_unique<TuneFile>();
    file->giveUp = giveUp;
    file->watch = watch;
    file->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file->fd < 0) {
        return {nullptr, failure("cannot read the file")};
    }
    if (::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return {nullptr, "not a regular file"};
    }
    if (info.st_size == 0) {
        return {nullptr, "the file is empty"};
    }
    ::fcntl(file->fd, F_SETFL, ::fcntl(file->fd, F_GETFL) & ~O_NONBLOCK);
    file->size = info.st_size;
    if (std::string problem = skipTags(*file); !problem.empty()) {
        return {nullptr, std::move(problem), file->gaveUp};
    }
    file->size -= file->start;

    std::string missing;
    if (mpg123Library(&missing) == nullptr) {
        return {nullptr, "no MP3 decoder (" + missing + ")"};
    }
    initOnce();
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg().mpg123_new(nullptr, &error);
    if (decoder == nullptr) {
        return {nullptr, std::string("no MP3 decoder: ") + mpg().mpg123_plain_strerror(error)};
    }
    // The decoder's own complaints would be more lines on stderr; ours says
    // it. A tag further on is skipped, not read.
    mpg().mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
    // Every rate the file may have, in 16-bit samples, mono or stereo as it
    // comes: the sound server converts what it has to.
    mpg().mpg123_format_none(decoder);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg().mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg().mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    unsigned long first = 0;
    const auto findFirstFrame = [&] {
        unsigned char* body = nullptr;
        std::size_t bodyBytes = 0;
        return mpg().mpg123_open_handle(decoder, file.get()) == MPG123_OK &&
               mpg().mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK &&
               mpg().mpg123_framedata(decoder, &first, &body, &bodyBytes) == MPG123_OK;
    };
    std::string why;
    if (mpg().mpg123_replace_reader_handle(decoder, TuneFile::read, TuneFile::seek, nullptr) !=
            MPG123_OK ||
        !findFirstFrame()) {
        why = std::string("not an MP3 tune (") + mpg().mpg123_strerror(decoder) + ")";
    } else if (const unsigned long layer = (first >> 17) & 0x3; layer != 1) {
        // Layers I and II are MPEG audio too, but no MP3, and libmpg123
        // writes its doubts about some of them to stderr, a line a frame,
        // whatever it is told.
        why = "not an MP3 tune (MPEG Layer " + std::string(layer == 3 ? "I" : "II") + ")";
    }
    if (!why.empty()) {
        const bool gaveUp = file->gaveUp;
        mpg().mpg123_close(decoder);
        mpg().mpg123_delete(decoder);
        return {nullptr, gaveUp ? "given up" : std::move(why), gaveUp};
    }
    // Opened. Only now may the decoder search further for the next frame:
    // a file that does not start as a tune is still refused at once.
    mpg().mpg123_param(decoder, MPG123_RESYNC_LIMIT, resyncInTune, 0);
    // From here on the tune is decoded to its end, whoever closes what; the
    // flag only makes the decoder give way to the sound thread's commands.
    file->giveUp = nullptr;
    return {std::make_unique<Mp3Source>(decoder, std::move(file), PcmFormat{rate, channels}, first,
                                        giveUp),
            {}};
}

}  // namespace rupina::platform
