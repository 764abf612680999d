# Shared by scripts/run and scripts/test: package lists and the one installer.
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
# not Japanese), the checkers for the desktop files, and what builds and
# checks the Debian package.
RUPINA_TEST_PACKAGES=(
  libgtest-dev
  "${RUPINA_PACKAGE_PACKAGES[@]}" lintian
  xvfb xauth xdotool x11-utils imagemagick libxcb1-dev fonts-dejavu-core
  pulseaudio pulseaudio-utils sox libsox-fmt-mp3
  desktop-file-utils appstream icoutils
  libxcb-damage0-dev dbus-daemon
)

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

# The services the tests and benchmarks start are their own, never the
# desktop's. rupina_private_session_bus DIR starts a D-Bus session bus in DIR
# and points DBUS_SESSION_BUS_ADDRESS at it, so that nothing started from
# here talks to the desktop's session bus or has one autolaunched on the test
# display (as libdbus does where dbus-x11 is installed). Sets RUPINA_BUS_PID.
rupina_private_session_bus() {
  local dir=$1
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS dbus-daemon --session --nofork --nopidfile --nosyslog \
    --address="unix:path=$dir/bus" --print-address=3 3>"$dir/bus-address" >/dev/null 2>&1 &
  RUPINA_BUS_PID=$!
  local _
  for _ in $(seq 100); do [ -s "$dir/bus-address" ] && break; sleep 0.05; done
  [ -s "$dir/bus-address" ] || { echo "rupina: dbus-daemon did not start" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

# Put before a command, leaves it no session bus to reach: for the sound
# servers we start. A PulseAudio server takes its well-known names on the
# session bus it finds, and gives up when they are taken, by the desktop's own
# sound server or by another one of ours; without a bus it only notes that it
# has none. (A prefix rather than a function: started in the background, the
# command itself is then $!, to be stopped by its id.)
RUPINA_OFF_THE_BUS=(env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/rupina-no-bus)

# The desktop's displays are not the tests': only the X server we start.
rupina_forget_desktop_display() {
  unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE
}

# Configures one preset when its build folder has none yet, or when what the
# configuration came from has changed since (the presets files, or the extra
# cache settings given here), and builds it. A changed configuration starts
# from a fresh cache, so a setting a preset no longer makes does not linger.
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
  cmake --build --preset "$preset"
}
