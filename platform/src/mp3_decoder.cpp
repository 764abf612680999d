// SPDX-License-Identifier: MIT
#include "rupina/platform/mp3_decoder.hpp"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace rupina::platform {

namespace {

class Mp3Source final : public PcmSource {
public:
    Mp3Source(mpg123_handle* decoder, int fd, PcmFormat format)
        : decoder_(decoder), fd_(fd), format_(format) {}
    ~Mp3Source() override {
        mpg123_close(decoder_);
        mpg123_delete(decoder_);
        ::close(fd_);
    }
    Mp3Source(const Mp3Source&) = delete;
    Mp3Source& operator=(const Mp3Source&) = delete;

    PcmFormat format() const override { return format_; }

    std::size_t read(std::span<std::byte> into) override {
        std::size_t filled = 0;
        while (!ended_ && filled < into.size()) {
            std::size_t done = 0;
            const int result =
                mpg123_read(decoder_, reinterpret_cast<unsigned char*>(into.data() + filled),
                            into.size() - filled, &done);
            filled += done;
            if (result == MPG123_NEW_FORMAT) {
                // A tune whose format changes part-way would need another
                // stream; what came before is what it gets.
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(decoder_, &rate, &channels, &encoding);
                ended_ = PcmFormat{rate, channels} != format_;
            } else if (result != MPG123_OK) {
                // Its end, or where the file breaks off or turns to garbage.
                ended_ = true;
            } else if (done == 0) {
                ended_ = true;  // nothing more will come
            }
        }
        return filled;
    }

private:
    mpg123_handle* decoder_;
    int fd_;
    PcmFormat format_;
    bool ended_ = false;
};

std::string failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

void initOnce() {
    // Needed by older libmpg123 releases, harmless with newer ones.
    static const int initialised = mpg123_init();
    static_cast<void>(initialised);
}

}  // namespace

OpenedTune openMp3(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {nullptr, errno == ENOENT ? "no such file" : failure("cannot look at the file")};
    }
    // A pipe, a device or a directory under the tune's name would make the
    // decoder wait for ever or fail late; only a regular file is opened, and
    // without waiting, in case something else has taken its place since.
    if (!S_ISREG(info.st_mode)) {
        return {nullptr, "not a regular file"};
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {nullptr, failure("cannot read the file")};
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {nullptr, "not a regular file"};
    }
    if (info.st_size == 0) {
        ::close(fd);
        return {nullptr, "the file is empty"};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    initOnce();
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (decoder == nullptr) {
        ::close(fd);
        return {nullptr, std::string("no MP3 decoder: ") + mpg123_plain_strerror(error)};
    }
    // The decoder's own complaints would be more lines on stderr; ours says it.
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate the file may have, in 16-bit samples, mono or stereo as it
    // comes: the sound server converts what it has to.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open_fd(decoder, fd) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK) {
        std::string why = std::string("not an MP3 tune (") + mpg123_strerror(decoder) + ")";
        mpg123_close(decoder);
        mpg123_delete(decoder);
        ::close(fd);
        return {nullptr, std::move(why)};
    }
    return {std::make_unique<Mp3Source>(decoder, fd, PcmFormat{rate, channels}), {}};
}

}  // namespace rupina::platform
