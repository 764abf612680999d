# Shared by scripts/run and scripts/test: package lists and the one installer.
# shellcheck shell=bash

RUPINA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What the game needs to build and to run with pictures, sound and Japanese text.
RUPINA_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libmpg123-dev libpulse-dev
  fonts-noto-cjk fonts-rocknroll fonts-ipafont-gothic
  libgtest-dev
)

# What the tests add: a display, a sound server with a null sink, tools that
# click, look and listen (and the X library the end-to-end test talks to the
# game's window with, a font that is not Japanese), and the checkers for the
# desktop files.
RUPINA_TEST_PACKAGES=(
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

# Configures (once) and builds one preset.
rupina_build() {
  local preset=$1
  shift
  cd "$RUPINA_ROOT" || return 1
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" "$@" >/dev/null || return 1
  fi
  cmake --build --preset "$preset"
}
