# SPDX-License-Identifier: MIT
# Sourced by the scripts of scripts/ and bench/ that install, build or start
# services: the package lists, the one installer, the preset builder, and the
# private services and sandboxes they share.
# shellcheck shell=bash

RUPINA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What the game needs to build and to run with pictures and sound: what a
# player's scripts/run installs, and nothing only the tests use. Its Japanese
# text needs no font package: the game carries its own faces (scripts/make-assets
# cuts them from Debian's fonts, which only it installs).
RUPINA_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libmpg123-dev libpulse-dev
)

# What building the Debian package adds: dpkg-shlibdeps, which reads the
# package's Depends off the game.
RUPINA_PACKAGE_PACKAGES=(
  dpkg-dev
)

# What the tests add: the test framework, a display, a sound
# server with a null sink, tools that click, look and listen (and the X
# library the end-to-end test talks to the game's window with, a font that is
# not Japanese and fontconfig's fc-match to find it), the checkers for the desktop files and the code's format,
# and what builds and checks the Debian package.
RUPINA_TEST_PACKAGES=(
  libgtest-dev
  "${RUPINA_PACKAGE_PACKAGES[@]}" lintian
  xvfb xauth xdotool x11-utils imagemagick libxcb1-dev fonts-dejavu-core fontconfig
  pulseaudio pulseaudio-utils sox libsox-fmt-mp3
  desktop-file-utils appstream icoutils clang-format
  libxcb-damage0-dev dbus-daemon
)

# What scripts/windows adds to build the game for Windows: mingw-w64 (the
# posix flavour, for std::thread), the resource compiler, Perl for Qt's
# header generator, icoutils to read the program's resources back, and Wine
# to run what it built, with the GStreamer plugins through which Wine's
# winmm decodes MP3, and NSIS to make the installer.
RUPINA_WINDOWS_PACKAGES=(
  cmake ninja-build qt6-base-dev qt6-base-dev-tools
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 perl dpkg-dev wine wine64
  icoutils python3 gstreamer1.0-plugins-base gstreamer1.0-plugins-good nsis
)

# What the tests add for the Windows pieces that need no Qt: the same
# compilers, GoogleTest's sources to build for Windows, Wine to run them, and
# NSIS with Python to make the installer and check it and the zip.
RUPINA_WINDOWS_TEST_PACKAGES=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 googletest icoutils nsis python3
)

# Runs "$@" with Wine kept to a prefix of its own under $1 (the rest is the
# command): no display, no session bus, no sound server, no Mono or Gecko
# installer, no menu entries or file types written to the user's desktop.
# The prefix is made first, so that the first test does not pay for it, and
# Wine's server is kept up until the command has ended, then stopped: left to
# itself it goes away a moment after the last program of the prefix ends, and
# a test started in that moment dies on a server that is leaving.
rupina_in_private_wine() {
  local home=$1
  shift
  (
    export WINEPREFIX="$home/wine" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winepulse.drv,winealsa.drv="
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wine wineboot -i >/dev/null 2>&1 || true
    local status=0
    "$@" || status=$?
    wineserver -k >/dev/null 2>&1 || true
    exit "$status"
  )
}

# Installs whatever of the named Debian packages is missing. Quiet and quick
# when everything is already there.
rupina_ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "rupina: installing ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; then
    "${sudo[@]}" apt-get update >/dev/null
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# Configures one preset when its build folder has none yet, or when what the
# configuration came from has changed since (the presets files, or the extra
# cache settings given here), and builds it. A changed configuration starts
# from a fresh cache, so a setting a preset no longer makes does not linger.
# It builds as many jobs at a time as the machine has cores, or RUPINA_JOBS.
rupina_build() {
  local preset=$1
  shift
  cd "$RUPINA_ROOT" || return 1
  local dir="build/$preset"
  local stamp="$dir/.rupina-configured"
  local presets=(CMakePresets.json) wanted
  [ -f CMakeUserPresets.json ] && presets+=(CMakeUserPresets.json)
  wanted="$(cat "${presets[@]}" | sha256sum | cut -d' ' -f1) $*"
  if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    local fresh=()
    [ -f "$dir/CMakeCache.txt" ] && fresh=(--fresh)
    rm -f "$stamp"
    cmake --preset "$preset" "${fresh[@]}" "$@" >/dev/null || return 1
    printf '%s\n' "$wanted" >"$stamp"
  fi
  cmake --build --preset "$preset" --parallel "${RUPINA_JOBS:-$(nproc)}"
}

# The private display, sound server and session bus of the tests and benchmarks.
source "$RUPINA_ROOT/scripts/services.sh"
