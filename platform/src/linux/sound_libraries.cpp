// SPDX-License-Identifier: MIT
#include "sound_libraries.hpp"

#include <dlfcn.h>

#include <memory>

namespace rupina::platform {

namespace {

// The name the library exports, after the header's own renaming (libmpg123
// maps some names to others).
#define RUPINA_SYMBOL_NAME(name) RUPINA_SYMBOL_NAME_OF(name)
#define RUPINA_SYMBOL_NAME_OF(name) #name

template <typename Library>
struct Loaded {
    std::unique_ptr<Library> library;
    std::string problem;
};

// Opens `soname` and fills `library` by `lookUp`; the handle stays open for
// the rest of the game, as the tunes may come back at any time.
template <typename Library, typename LookUp>
Loaded<Library> load(const char* soname, LookUp lookUp) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return {nullptr,
                std::string("cannot load ") + soname + (why ? std::string(": ") + why : "")};
    }
    auto library = std::make_unique<Library>();
    if (const char* missing = lookUp(handle, *library)) {
        ::dlclose(handle);
        return {nullptr, std::string(soname) + " has no " + missing};
    }
    return {std::move(library), {}};
}

// Fills one member; says which was missing, or null.
#define RUPINA_LOOK_UP(name)                                                                 \
    library.name =                                                                           \
        reinterpret_cast<decltype(library.name)>(::dlsym(handle, RUPINA_SYMBOL_NAME(name))); \
    if (library.name == nullptr) {                                                           \
        return RUPINA_SYMBOL_NAME(name);                                                     \
    }

const char* lookUpMpg123(void* handle, Mpg123Library& library) {
    RUPINA_MPG123_FUNCTIONS(RUPINA_LOOK_UP)
    return nullptr;
}

const char* lookUpPulse(void* handle, PulseLibrary& library) {
    RUPINA_PULSE_FUNCTIONS(RUPINA_LOOK_UP)
    return nullptr;
}

#undef RUPINA_LOOK_UP

template <typename Library>
const Library* answer(const Loaded<Library>& loaded, std::string* problem) {
    if (!loaded.library && problem != nullptr) {
        *problem = loaded.problem;
    }
    return loaded.library.get();
}

}  // namespace

const Mpg123Library* mpg123Library(std::string* problem) {
    static const auto loaded = load<Mpg123Library>("libmpg123.so.0", lookUpMpg123);
    return answer(loaded, problem);
}

const PulseLibrary* pulseLibrary(std::string* problem) {
    static const auto loaded = load<PulseLibrary>("libpulse.so.0", lookUpPulse);
    return answer(loaded, problem);
}

}  // namespace rupina::platform
