// SPDX-License-Identifier: MIT
// Tunes on PulseAudio, through its client library on a threaded main loop.
//
// Every PulseAudio object lives on the main loop's thread; the sound thread
// reaches them only with the loop's lock held, and never waits for the
// server: a stream asked for while the connection is still being made waits
// for it in a list, and a server that never answers is given up after a
// few seconds.
#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <utility>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/identity.hpp"
#include "rupina/platform/sound_output.hpp"
#include "sound_libraries.hpp"

namespace rupina::platform {

namespace {

using State = OutputStream::State;

// Loaded by the output's first start(), before anything else here runs.
const PulseLibrary& pa() {
    return *pulseLibrary();
}

// A large buffer, refilled four times a second: the music wakes the machine
// a few times a second, not fifty. (A target of half a second with the same
// refills made the server run its sink with no latency at all, waking
// thousands of times a second.)
constexpr pa_usec_t bufferTarget = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t refillEvery = 250 * PA_USEC_PER_MSEC;
// How long a server that takes the connection may take to answer.
constexpr pa_usec_t answerWithin = 5 * PA_USEC_PER_SEC;

class PulseOutput;

class Lock {
public:
    explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa().pa_threaded_mainloop_lock(loop_);
    }
    ~Lock() { pa().pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// A stream that never got to the server.
class SilentStream final : public OutputStream {
public:
    State state() const override { return State::failed; }
};

class PulseStream final : public OutputStream {
public:
    PulseStream(PulseOutput& output, std::string_view name, std::unique_ptr<PcmSource> source)
        : output_(output), name_(name), source_(std::move(source)) {}
    ~PulseStream() override;
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    State state() const override { return state_.load(); }

    // The rest under the loop's lock.
    bool waiting() const { return stream_ == nullptr && state_.load() == State::starting; }
    void connect(pa_context* context);
    // Silence, for good: no callback of this stream runs after it.
    void end(State how);

private:
    static void onState(pa_stream* stream, void* self);
    static void onOrphanState(pa_stream* stream, void*);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);
    void fill(std::size_t bytes);

    PulseOutput& output_;
    std::string name_;
    std::unique_ptr<PcmSource> source_;
    std::atomic<State> state_{State::starting};
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
};

class PulseOutput final : public SoundOutput {
public:
    PulseOutput() = default;
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    std::unique_ptr<OutputStream> start(std::string_view name,
                                        std::unique_ptr<PcmSource> source) override;

    pa_threaded_mainloop* loop() const { return loop_; }
    // Under the loop's lock.
    void forget(PulseStream* stream) { streams_.erase(stream); }

private:
    bool startLoop();
    void connect();
    void dropContext();
    void lose();
    static void onContextState(pa_context* context, void* self);
    static void onNoAnswer(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                           void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* answerDeadline_ = nullptr;
    std::set<PulseStream*> streams_;
    bool contextLost_ = false;
    bool everReady_ = false;
    bool noAnswer_ = false;
    // One line for each time the server is missed, not one for every tune
    // that goes silent because of it.
    bool lossReported_ = false;
};

// --- PulseStream

PulseStream::~PulseStream() {
    const Lock lock(output_.loop());
    end(State::ended);
    if (stream_ != nullptr) {
        pa().pa_stream_unref(stream_);
    }
    output_.forget(this);
}

void PulseStream::connect(pa_context* context) {
    const PcmFormat format = source_->format();
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(format.rate),
                              static_cast<std::uint8_t>(format.channels)};
    stream_ = pa().pa_stream_new(context, name_.c_str(), &spec, nullptr);
    if (stream_ == nullptr) {
        writeFailureLine("cannot play " + name_ + ": " +
                         pa().pa_strerror(pa().pa_context_errno(context)));
        state_ = State::failed;
        return;
    }
    pa().pa_stream_set_state_callback(stream_, onState, this);
    pa().pa_stream_set_write_callback(stream_, onWrite, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pa().pa_usec_to_bytes(bufferTarget, &spec));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(pa().pa_usec_to_bytes(refillEvery, &spec));
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    if (pa().pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY,
                                        nullptr, nullptr) < 0) {
        writeFailureLine("cannot play " + name_ + ": " +
                         pa().pa_strerror(pa().pa_context_errno(context)));
        end(State::failed);
    }
}

void PulseStream::end(State how) {
    if (drain_ != nullptr) {
        pa().pa_operation_cancel(drain_);
        pa().pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    if (stream_ != nullptr) {
        // The callbacks go first: one that came in late would reach a stream
        // already gone.
        pa().pa_stream_set_write_callback(stream_, nullptr, nullptr);
        if (pa().pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
            // The server has not made it yet, so there is nothing to
            // disconnect; left alone, it would stay on the server, silent,
            // until the server refuses new streams. Its reference goes to a
            // callback that ends it once the server has answered.
            pa().pa_stream_set_state_callback(stream_, onOrphanState, nullptr);
            stream_ = nullptr;
        } else {
            pa().pa_stream_set_state_callback(stream_, nullptr, nullptr);
            if (PA_STREAM_IS_GOOD(pa().pa_stream_get_state(stream_))) {
                pa().pa_stream_disconnect(stream_);
            }
        }
    }
    State current = state_.load();
    if (current == State::starting || current == State::playing) {
        state_.compare_exchange_strong(current, how);
    }
}

void PulseStream::onState(pa_stream* stream, void* self) {
    auto& me = *static_cast<PulseStream*>(self);
    switch (pa().pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            me.state_ = State::playing;
            break;
        case PA_STREAM_FAILED:
            writeFailureLine(
                "cannot play " + me.name_ + ": " +
                pa().pa_strerror(pa().pa_context_errno(pa().pa_stream_get_context(stream))));
            me.end(State::failed);
            break;
        case PA_STREAM_TERMINATED:
            me.end(State::failed);
            break;
        default:
            break;
    }
}

void PulseStream::onOrphanState(pa_stream* stream, void*) {
    switch (pa().pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            pa().pa_stream_disconnect(stream);  // comes back here as terminated
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            pa().pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa().pa_stream_unref(stream);
            break;
        default:
            break;
    }
}

void PulseStream::onWrite(pa_stream*, std::size_t bytes, void* self) {
    static_cast<PulseStream*>(self)->fill(bytes);
}

void PulseStream::fill(std::size_t bytes) {
    // Decoded straight into the server's buffer, as much as it asks for.
    while (bytes > 0 && drain_ == nullptr) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa().pa_stream_begin_write(stream_, &data, &size) < 0 || data == nullptr || size == 0) {
            return;
        }
        const std::size_t got = source_->read({static_cast<std::byte*>(data), size});
        if (got == 0) {
            pa().pa_stream_cancel_write(stream_);
            // The tune is over: let what is buffered play out (even less than
            // the server waits for before it starts), then it has ended.
            drain_ = pa().pa_stream_drain(stream_, onDrained, this);
            if (drain_ == nullptr) {
                state_ = State::ended;
            }
            return;
        }
        pa().pa_stream_write(stream_, data, got, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= std::min(got, bytes);
    }
}

void PulseStream::onDrained(pa_stream*, int, void* self) {
    auto& me = *static_cast<PulseStream*>(self);
    State playing = State::playing;
    me.state_.compare_exchange_strong(playing, State::ended);
    State starting = State::starting;
    me.state_.compare_exchange_strong(starting, State::ended);
}

// --- PulseOutput

PulseOutput::~PulseOutput() {
    if (loop_ == nullptr) {
        return;
    }
    {
        const Lock lock(loop_);
        dropContext();
    }
    pa().pa_threaded_mainloop_stop(loop_);
    pa().pa_threaded_mainloop_free(loop_);
}

bool PulseOutput::startLoop() {
    if (loop_ != nullptr) {
        return true;
    }
    loop_ = pa().pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        return false;
    }
    pa().pa_threaded_mainloop_set_name(loop_, "rupina output");
    if (pa().pa_threaded_mainloop_start(loop_) < 0) {
        pa().pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return false;
    }
    return true;
}

std::unique_ptr<OutputStream> PulseOutput::start(std::string_view name,
                                                 std::unique_ptr<PcmSource> source) {
    // The library is opened here, by the first tune, not when the game
    // starts.
    std::string missing;
    if (pulseLibrary(&missing) == nullptr || !startLoop()) {
        if (!lossReported_) {
            lossReported_ = true;
            writeFailureLine(missing.empty() ? "no sound: cannot start PulseAudio's main loop"
                                             : "no sound: " + missing);
        }
        return std::make_unique<SilentStream>();
    }
    auto stream = std::make_unique<PulseStream>(*this, name, std::move(source));
    const Lock lock(loop_);
    streams_.insert(stream.get());
    if (context_ == nullptr || contextLost_) {
        // The first tune, or the first since the server went away.
        connect();
    }
    if (!contextLost_ && pa().pa_context_get_state(context_) == PA_CONTEXT_READY) {
        stream->connect(context_);
    } else if (contextLost_) {
        stream->end(State::failed);
    }
    // Otherwise it waits for the connection, in streams_.
    return stream;
}

void PulseOutput::connect() {
    dropContext();
    contextLost_ = false;
    everReady_ = false;
    noAnswer_ = false;
    pa_mainloop_api* const api = pa().pa_threaded_mainloop_get_api(loop_);
    pa_proplist* const properties = pa().pa_proplist_new();
    pa().pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, kAppName);
    pa().pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, kAppId);
    pa().pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    // No name of its own: one given here would replace the list's.
    context_ = pa().pa_context_new_with_proplist(api, nullptr, properties);
    pa().pa_proplist_free(properties);
    if (context_ == nullptr) {
        contextLost_ = true;
        if (!lossReported_) {
            lossReported_ = true;
            writeFailureLine("no sound: cannot talk to PulseAudio");
        }
        return;
    }
    pa().pa_context_set_state_callback(context_, onContextState, this);
    // The game plays on the server the desktop runs and never starts one.
    if (pa().pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        lose();
        return;
    }
    if (!contextLost_) {
        answerDeadline_ = pa().pa_context_rttime_new(context_, pa().pa_rtclock_now() + answerWithin,
                                                     onNoAnswer, this);
    }
}

void PulseOutput::dropContext() {
    if (answerDeadline_ != nullptr) {
        pa().pa_threaded_mainloop_get_api(loop_)->time_free(answerDeadline_);
        answerDeadline_ = nullptr;
    }
    if (context_ != nullptr) {
        pa().pa_context_set_state_callback(context_, nullptr, nullptr);
        pa().pa_context_disconnect(context_);
        pa().pa_context_unref(context_);
        context_ = nullptr;
    }
}

void PulseOutput::lose() {
    if (contextLost_) {
        return;
    }
    contextLost_ = true;
    if (!lossReported_) {
        lossReported_ = true;
        const std::string why =
            noAnswer_ ? "it does not answer" : pa().pa_strerror(pa().pa_context_errno(context_));
        writeFailureLine(everReady_ ? "the sound server went away (" + why + "); silence"
                                    : "no sound server (" + why + "); silence");
    }
    for (PulseStream* stream : streams_) {
        stream->end(State::failed);
    }
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    auto& me = *static_cast<PulseOutput*>(self);
    switch (pa().pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            me.everReady_ = true;
            me.lossReported_ = false;
            if (me.answerDeadline_ != nullptr) {
                pa().pa_threaded_mainloop_get_api(me.loop_)->time_free(me.answerDeadline_);
                me.answerDeadline_ = nullptr;
            }
            for (PulseStream* stream : me.streams_) {
                if (stream->waiting()) {
                    stream->connect(context);
                }
            }
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            me.lose();
            break;
        default:
            break;
    }
}

void PulseOutput::onNoAnswer(pa_mainloop_api* api, pa_time_event* event, const timeval*,
                             void* self) {
    auto& me = *static_cast<PulseOutput*>(self);
    api->time_free(event);
    me.answerDeadline_ = nullptr;
    if (me.context_ != nullptr && pa().pa_context_get_state(me.context_) != PA_CONTEXT_READY) {
        me.noAnswer_ = true;
        me.lose();
        me.dropContext();
    }
}

}  // namespace

std::unique_ptr<SoundOutput> makePulseOutput() {
    return std::make_unique<PulseOutput>();
}

}  // namespace rupina::platform
