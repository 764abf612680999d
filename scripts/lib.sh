# SPDX-License-Identifier: MIT
# Sourced by the scripts of scripts/ and bench/ that install, build or start
# services: the package lists, the one installer, the preset builder, and the
# private services and sandboxes they share.
# shellcheck shell=bash

RUPINA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

rupina_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Which PulseAudio server the suite starts for itself: pulseaudio, unless
# the machine's sound is PipeWire's PulseAudio server (pipewire-pulse, which
# GNOME's pipewire-audio brings), beside which pulseaudio cannot be installed.
# Then it is PipeWire's own, started privately (scripts/private-sound-server).
rupina_sound_server() {
  if ! rupina_installed pulseaudio && rupina_installed pipewire-pulse; then
    echo pipewire
  else
    echo pulseaudio
  fi
}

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

# The suite's own sound server (scripts/private-sound-server): pulseaudio,
# or where the desktop's sound is PipeWire's, PipeWire's own PulseAudio
# server, its session manager, and setpriv, which ties the three to the one
# process the tests stop. (rupina_sound_server, above, says which.)
if [ "$(rupina_sound_server)" = pipewire ]; then
  RUPINA_SOUND_SERVER_PACKAGES=(pipewire pipewire-pulse wireplumber pipewire-bin util-linux)
else
  RUPINA_SOUND_SERVER_PACKAGES=(pulseaudio)
fi

# What the tests add: the test framework, a display, a sound
# server with a null sink, tools that click, look and listen (and the X
# library the end-to-end test talks to the game's window with, a font that is
# not Japanese and fontconfig's fc-match to find it), the checkers for the desktop files and the code's format,
# and what builds and checks the Debian package.
RUPINA_TEST_PACKAGES=(
  libgtest-dev
  "${RUPINA_PACKAGE_PACKAGES[@]}" lintian
  xvfb xauth xdotool x11-utils imagemagick libxcb1-dev fonts-dejavu-core fontconfig
  "${RUPINA_SOUND_SERVER_PACKAGES[@]}" pulseaudio-utils sox libsox-fmt-mp3
  desktop-file-utils appstream icoutils clang-format-19
  libxcb-damage0-dev dbus-daemon
)

# What scripts/windows adds to build the game for Windows: mingw-w64 (the
# posix flavour, for std::thread), the resource compiler, g++, patch and
# Perl for the Qt of scripts/qt.sh, icoutils to read the program's
# resources back, and Wine to run what it built, with the GStreamer plugins
# through which Wine's winmm decodes MP3, and NSIS to make the installer.
RUPINA_WINDOWS_PACKAGES=(
  cmake ninja-build g++ patch
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 perl dpkg-dev wine wine64
  icoutils python3 gstreamer1.0-plugins-base gstreamer1.0-plugins-good nsis
)

# What scripts/web adds to build the game for a web page: Debian's
# emscripten (with binaryen's optimiser and the node modules its tools run
# with), g++, patch and Perl for the Qt of scripts/qt.sh, and brotli for the
# site's precompressed copies. The page's poster is drawn by the Linux game,
# so the Linux build's packages come too (RUPINA_RUN_PACKAGES).
RUPINA_WEB_PACKAGES=(
  cmake ninja-build g++ patch perl dpkg-dev python3
  emscripten binaryen nodejs node-acorn brotli
)

# What the tests add for the web pieces that need no Qt: emscripten to build
# the core's tests and the page's sound piece, node to run them, brotli for
# the site maker's test.
RUPINA_WEB_TEST_PACKAGES=(
  emscripten binaryen nodejs node-acorn googletest brotli
)

# What the tests add for the Windows pieces that need no Qt: the same
# compilers, GoogleTest's sources to build for Windows, Wine to run them, and
# NSIS with Python to make the installer and check it and the zip.
RUPINA_WINDOWS_TEST_PACKAGES=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 googletest icoutils nsis python3
)

# The sandbox every script that runs the game shares: its Wine, its browser,
# its desktop.

# rupina_wine_environment DIR [--silent]: Wine kept to a prefix of its own
# under DIR, no Mono or Gecko installer, no menu entries or file types
# written to the user's desktop. --silent also takes its sound drivers, for
# programs that are to find no sound server (a play-through keeps them: its
# tunes go to the null sink).
rupina_wine_environment() {
  export WINEPREFIX="$1/wine" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  [ "${2:-}" = --silent ] && WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winepulse.drv,winealsa.drv="
  mkdir -p "$WINEPREFIX"
}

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
    rupina_wine_environment "$home" --silent
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    wineserver -p
    wine wineboot -i >/dev/null 2>&1 || true
    local status=0
    "$@" || status=$?
    wineserver -k >/dev/null 2>&1 || true
    exit "$status"
  )
}

# Every build of one commit gives the same bytes (the Windows program, its
# zip and installer, the Debian package): the time every file they hold is
# stamped with is the commit's own, unless the caller has chosen one. Outside
# a git checkout (an unpacked source) the tools' own fixed times stand.
rupina_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$RUPINA_ROOT" log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=
    [ -n "$SOURCE_DATE_EPOCH" ] || unset SOURCE_DATE_EPOCH
  fi
  [ -z "${SOURCE_DATE_EPOCH:-}" ] || export SOURCE_DATE_EPOCH
}

# The desktop's own variables go, so that a real xdg-open, were it reached,
# would take the tripwire rather than the desktop's launcher.
rupina_forget_desktop() {
  unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
    GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID
}

# rupina_fake_browser DIR: a browser that only writes down what it was asked
# to open (in DIR/browser.log), and behind it tripwires under the names of
# the desktop's own launchers and browsers (and as $BROWSER), writing to
# DIR/stray-browser.log, so that nothing started from here ever reaches the
# machine's own xdg-open or browser. They are copied into DIR, made 711,
# where any user may run them: some tests start the game as another user,
# who may not enter the checkout.
rupina_fake_browser() {
  local dir=$1
  chmod 711 "$dir"
  cp -R "$RUPINA_ROOT/tests/tools" "$dir/tools"
  chmod -R a+rX "$dir/tools"
  export PATH="$dir/tools:$PATH"
  export BROWSER="$dir/tools/stray-browser"
  export RUPINA_BROWSER_LOG="$dir/browser.log"
  export RUPINA_STRAY_BROWSER_LOG="$dir/stray-browser.log"
  : >"$RUPINA_STRAY_BROWSER_LOG"
  chmod 666 "$RUPINA_STRAY_BROWSER_LOG"
  rupina_forget_desktop
}

# Fails when anything past the fake browser was started.
rupina_no_stray_browser() {
  if [ -s "$RUPINA_STRAY_BROWSER_LOG" ]; then
    echo "rupina: something other than the fake browser was started:" >&2
    cat "$RUPINA_STRAY_BROWSER_LOG" >&2
    return 1
  fi
}

# Installs whatever of the named Debian packages is missing. Quiet and quick
# when everything is already there. It never removes a package: where the
# named ones cannot go beside what the machine has, it stops with one line
# naming what apt would remove, having installed nothing (and apt itself is
# told to refuse a removal). While another program holds the package
# manager (a desktop installing its updates), it says so and waits.
rupina_ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    rupina_installed "$pkg" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  local install=(install -y --no-install-recommends "${missing[@]}")
  # What apt would do, asked first: a simulation takes no lock and no root.
  local plan
  if ! plan=$(apt-get -s "${install[@]}" 2>&1); then
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update >/dev/null || true
    if ! plan=$(apt-get -s "${install[@]}" 2>&1); then
      echo "rupina: apt cannot install ${missing[*]}: $(grep '^E:' <<<"$plan" | tail -n1)" >&2
      return 1
    fi
  fi
  local removed
  removed=$(awk '/^Remv /{printf "%s ", $2}' <<<"$plan")
  if [ -n "$removed" ]; then
    echo "rupina: installing ${missing[*]} would remove ${removed% } from this machine: nothing installed" >&2
    return 1
  fi
  echo "rupina: installing ${missing[*]}" >&2
  local log status=0
  log=$(mktemp)
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=0 "${install[@]}" --no-remove >/dev/null 2>"$log" || status=$?
  if [ "$status" -ne 0 ] && grep -qi 'lock' "$log"; then
    echo "rupina: another program is installing packages; waiting for it (up to 10 minutes)" >&2
    status=0
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "${install[@]}" --no-remove >/dev/null 2>"$log" || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    # A list gone stale since the plan (a package moved on the mirror).
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update >/dev/null || true
    status=0
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "${install[@]}" --no-remove >/dev/null 2>"$log" || status=$?
  fi
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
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
