// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace rupina::platform {

// Decoded sound: interleaved signed 16-bit samples in the machine's byte
// order, `channels` to a frame, `rate` frames a second.
struct PcmFormat {
    long rate = 0;
    int channels = 0;
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

// A tune being decoded, read from its beginning onwards by whoever plays it.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual PcmFormat format() const = 0;
    // Fills the front of `into` with whole frames and says how many bytes;
    // 0 once the tune has ended (or its file turned out broken part-way),
    // unless moreLater() says otherwise.
    virtual std::size_t read(std::span<std::byte> into) = 0;
    // Whether the last read stopped short of `into` with the tune still going
    // on: a decoder that was told to give way, or that has skipped a long
    // stretch of what is not the tune, gives what it has and is read again.
    // A decoder that found the tune to be another stream than its first
    // frames said stops so too, and has that stream's format from then on.
    virtual bool moreLater() const { return false; }
};

// One tune on its way to the speakers.
class OutputStream {
public:
    enum class State {
        starting,  // waiting for the sound server
        playing,
        ended,   // the tune played to its end
        failed,  // no server, or it went away: silence
    };
    // Silences the tune at once; once it returns, the output no longer
    // touches the source.
    virtual ~OutputStream() = default;
    // May be asked from any thread.
    virtual State state() const = 0;
};

// Where tunes are heard: the machine's sound system behind one small
// interface, so that another system needs another output and nothing else.
// An output pulls its sources on a thread of its own, a few times a second,
// and never makes the caller of start() wait for the sound system: whatever
// goes wrong there costs silence and at most one line on stderr.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts `source` playing from where it stands; `name` is what the
    // sound system shows for it. The streams must go before the output.
    virtual std::unique_ptr<OutputStream> start(std::string_view name,
                                                std::unique_ptr<PcmSource> source) = 0;
};

// The output on PulseAudio (or PipeWire's PulseAudio service): connects on
// the first start, again on a later start after the server has gone, and
// never starts a server of its own.
std::unique_ptr<SoundOutput> makePulseOutput();

}  // namespace rupina::platform
