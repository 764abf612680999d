// SPDX-License-Identifier: MIT
#pragma once

// The player's libraries, libmpg123 and PulseAudio's client library, opened
// when the first tune is played rather than when the game starts: together
// with what they bring (libsndfile and its codecs, libpulsecommon, ...) they
// are a dozen shared objects the first frame has no use for. Each function
// is looked up by name once; a library that is missing, or lacks one of
// them, is no library, and the caller says so in its one line.

#include <mpg123.h>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <string>

namespace rupina::platform {

#define RUPINA_MPG123_FUNCTIONS(X)  \
    X(mpg123_close)                 \
    X(mpg123_delete)                \
    X(mpg123_format)                \
    X(mpg123_format_none)           \
    X(mpg123_framebyframe_decode)   \
    X(mpg123_framebyframe_next)     \
    X(mpg123_framedata)             \
    X(mpg123_framepos)              \
    X(mpg123_getformat)             \
    X(mpg123_init)                  \
    X(mpg123_new)                   \
    X(mpg123_open_handle)           \
    X(mpg123_param)                 \
    X(mpg123_plain_strerror)        \
    X(mpg123_rates)                 \
    X(mpg123_replace_reader_handle) \
    X(mpg123_strerror)

#define RUPINA_PULSE_FUNCTIONS(X)    \
    X(pa_context_connect)            \
    X(pa_context_disconnect)         \
    X(pa_context_errno)              \
    X(pa_context_get_state)          \
    X(pa_context_new_with_proplist)  \
    X(pa_context_rttime_new)         \
    X(pa_context_set_state_callback) \
    X(pa_context_unref)              \
    X(pa_operation_cancel)           \
    X(pa_operation_unref)            \
    X(pa_proplist_free)              \
    X(pa_proplist_new)               \
    X(pa_proplist_sets)              \
    X(pa_rtclock_now)                \
    X(pa_stream_begin_write)         \
    X(pa_stream_cancel_write)        \
    X(pa_stream_connect_playback)    \
    X(pa_stream_disconnect)          \
    X(pa_stream_drain)               \
    X(pa_stream_get_context)         \
    X(pa_stream_get_state)           \
    X(pa_stream_new)                 \
    X(pa_stream_set_state_callback)  \
    X(pa_stream_set_write_callback)  \
    X(pa_stream_unref)               \
    X(pa_stream_write)               \
    X(pa_strerror)                   \
    X(pa_threaded_mainloop_free)     \
    X(pa_threaded_mainloop_get_api)  \
    X(pa_threaded_mainloop_lock)     \
    X(pa_threaded_mainloop_new)      \
    X(pa_threaded_mainloop_set_name) \
    X(pa_threaded_mainloop_start)    \
    X(pa_threaded_mainloop_stop)     \
    X(pa_threaded_mainloop_unlock)   \
    X(pa_usec_to_bytes)

// A member a function, named and typed as the library's header has it.
#define RUPINA_SOUND_MEMBER(name) decltype(&::name) name = nullptr;

struct Mpg123Library {
    RUPINA_MPG123_FUNCTIONS(RUPINA_SOUND_MEMBER)
};

struct PulseLibrary {
    RUPINA_PULSE_FUNCTIONS(RUPINA_SOUND_MEMBER)
};

#undef RUPINA_SOUND_MEMBER

// The library, opened on the first call (from any thread; once), or null,
// with why in `problem` (set only then).
const Mpg123Library* mpg123Library(std::string* problem = nullptr);
const PulseLibrary* pulseLibrary(std::string* problem = nullptr);

}  // namespace rupina::platform
