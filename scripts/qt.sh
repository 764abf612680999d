# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The one way this project builds a Qt of its own (sourced, after lib.sh).
#
# Debian has no Qt for Windows or for the web, so the downloads link against
# Qt builds of ours, all made from one source: Debian 12's qt6-base
# (RUPINA_QT_VERSION), fetched through apt from the mirror this machine's apt
# names, whichever Debian release the machine runs. The Qt tools a cross
# build runs (moc, rcc, uic, the header generator, the CMake packages that
# find them) are built here from that same source, never taken from the
# machine: Debian 13's moc is Qt 6.8's and writes code Qt 6.4 cannot compile.
#
# Everything lives under build/:
#   build/qt-source/      the pristine source, fetched once, never changed
#   build/host-qt/        the Qt tools for this machine, laid out as a
#                         target Qt is; install/ is the QT_HOST_PATH
#   build/<kind>-qt/      one target Qt: src/ (a patched copy of the source),
#                         build/, install/ (the prefix the game builds with)
#   build/emsdk/          the web kind's stand-in for emscripten's SDK
#
# A target Qt of kind <kind> (windows, web) is made from:
#   cmake/<kind>-qt-options.cmake            its features and settings (-C)
#   cmake/qt-trimmed-features.cmake          what windows and web both leave out
#   scripts/qt-patches/common/*.patch        fixes every target Qt gets,
#   scripts/qt-patches/<kind>/*.patch        then its own, each in name order:
#                                            unified diffs, applied with
#                                            patch -p1 to a fresh copy of the
#                                            source; one that no longer
#                                            applies stops the build
#   its toolchain file                       windows: cmake/mingw-w64.cmake;
#                                            web: Debian's emscripten's
# and is stamped with the content of all of them (and of the host tools'
# stamp and any extra CMake arguments): a change to any builds it again,
# from a fresh copy of the source; otherwise it is not built again.
#
# Functions:
#   rupina_qt_host_tools
#       Builds the host tools once (stamped like a target Qt, from
#       cmake/host-qt-options.cmake and scripts/qt-patches/host/*.patch).
#       Sets RUPINA_QT_HOST_PATH and prints it as the last line of stdout.
#   rupina_qt_build <kind> [extra cmake arguments...]
#       Builds the target Qt of <kind> if its stamp says so (host tools
#       first). Sets RUPINA_QT_PREFIX to its install prefix
#       (build/<kind>-qt/install) and prints it as the last (only) line of
#       stdout: prefix=$(rupina_qt_build web) works. Progress goes to stderr,
#       the logs of configuration and build to build/<kind>-qt/*.log.
#   rupina_qt_emsdk
#       For the web kind: exports EMSDK (a folder of links standing in for
#       the emsdk layout Qt looks for, around Debian's emscripten) and
#       NODE_PATH. rupina_qt_build web calls it; a script building the game
#       for the web calls it too, then configures with
#       -DQT_CHAINLOAD_TOOLCHAIN_FILE="$RUPINA_EMSCRIPTEN_TOOLCHAIN".
#
# Builds run with RUPINA_JOBS jobs, the machine's cores when it is not set.
# Needs: cmake, ninja, perl (Qt's header generator), a host C++ compiler,
# patch, dpkg-dev (dpkg-source), and for each kind its compilers.

RUPINA_QT_VERSION=6.4.2+dfsg-10
# The Debian release whose archive carries that source.
RUPINA_QT_SUITE=bookworm
RUPINA_EMSCRIPTEN_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

rupina_qt_jobs() {
  echo "${RUPINA_JOBS:-$(nproc)}"
}

# build/qt-source/qt6-base-<version>: Debian's tree as dpkg-source unpacks
# it (Debian's own patches applied), fetched through apt from a sources list
# of our own with the deb-src line for the mirror the machine's own lists
# name: those lists are read, never changed.
_rupina_qt_source() {
  local root="$RUPINA_ROOT/build/qt-source"
  local tree="$root/qt6-base-${RUPINA_QT_VERSION%-*}"
  if [ -f "$tree/.rupina-pristine" ]; then
    echo "$tree"
    return 0
  fi
  local apt_dir="$root/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$root/dl"
  "$RUPINA_ROOT/scripts/deb-src-line" --suite "$RUPINA_QT_SUITE" >"$apt_dir/sources.list" || return 1
  local apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o APT::Sandbox::User=root
  )
  if [ ! -f "$root/dl/qt6-base_${RUPINA_QT_VERSION}.dsc" ]; then
    echo "rupina: fetching Debian's qt6-base $RUPINA_QT_VERSION source" >&2
    apt-get "${apt_options[@]}" update >/dev/null || return 1
    (cd "$root/dl" && apt-get "${apt_options[@]}" source --download-only --only-source \
      "qt6-base=$RUPINA_QT_VERSION" >/dev/null) || return 1
  fi
  rm -rf "$tree"
  dpkg-source -x "$root/dl/qt6-base_${RUPINA_QT_VERSION}.dsc" "$tree" >/dev/null || return 1
  touch "$tree/.rupina-pristine"
  echo "$tree"
}

# The files a Qt of <kind> is made from besides the source, one a line, in
# the order they take effect: its options, its toolchain, its patches.
_rupina_qt_inputs() {
  local kind=$1 patch
  echo "$RUPINA_ROOT/cmake/$kind-qt-options.cmake"
  # What the game's two Qt builds both leave out, which their options include.
  [ "$kind" = host ] || echo "$RUPINA_ROOT/cmake/qt-trimmed-features.cmake"
  case $kind in
    windows) echo "$RUPINA_ROOT/cmake/mingw-w64.cmake" ;;
    web) echo "$RUPINA_EMSCRIPTEN_TOOLCHAIN" ;;
  esac
  local folders=("$RUPINA_ROOT/scripts/qt-patches/$kind")
  [ "$kind" = host ] || folders=("$RUPINA_ROOT/scripts/qt-patches/common" "${folders[@]}")
  local folder
  for folder in "${folders[@]}"; do
    for patch in "$folder"/*.patch; do
      [ -f "$patch" ] && echo "$patch"
    done
  done
  return 0
}

# A fresh copy of the pristine source with the patches of <kind> applied,
# in order, into <dest>. patch refuses fuzz: a patch that no longer applies
# exactly, or was applied already, stops the build here rather than leave
# Qt to fail much later or quietly come out bigger.
_rupina_qt_patched_source() {
  local kind=$1 dest=$2 pristine patch
  pristine=$(_rupina_qt_source) || return 1
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")" || return 1
  rm -rf "$dest.partial"
  cp -a "$pristine" "$dest.partial" || return 1
  rm -f "$dest.partial/.rupina-pristine"
  while IFS= read -r patch; do
    case $patch in *.patch) ;; *) continue ;; esac
    if ! patch -d "$dest.partial" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch \
      --quiet <"$patch" >&2; then
      echo "rupina: ${patch#"$RUPINA_ROOT"/} no longer applies to Qt $RUPINA_QT_VERSION's source" >&2
      return 1
    fi
  done < <(_rupina_qt_inputs "$kind")
  mv "$dest.partial" "$dest"
}

# What a Qt of <kind> built with the CMake arguments given is stamped with:
# the source's version, then a hash of every input's name and content (in
# the order they take effect), of the host tools' own stamp and of the
# arguments.
_rupina_qt_stamp() {
  local kind=$1 file
  shift
  local inputs=()
  while IFS= read -r file; do
    if [ ! -f "$file" ]; then
      echo "rupina: $file is missing" >&2
      return 1
    fi
    inputs+=("$file")
  done < <(_rupina_qt_inputs "$kind")
  if [ "$kind" != host ] && [ ! -f "$RUPINA_QT_HOST_PATH/.rupina-qt" ]; then
    echo "rupina: no Qt host tools at $RUPINA_QT_HOST_PATH" >&2
    return 1
  fi
  echo "$RUPINA_QT_VERSION $( (
    for file in "${inputs[@]}"; do
      printf '%s %s\n' "${file#"$RUPINA_ROOT"/}" "$(sha256sum <"$file" | cut -d' ' -f1)"
    done
    [ "$kind" = host ] || cat "$RUPINA_QT_HOST_PATH/.rupina-qt"
    printf '%s\n' "$@"
  ) | sha256sum | cut -d' ' -f1)"
}

# Builds the Qt of <kind> (host, windows, web) into build/<kind>-qt/install
# unless the stamp there says it is made from the same inputs. Sets
# _rupina_qt_prefix.
_rupina_qt_make() {
  local kind=$1
  shift
  local root="$RUPINA_ROOT/build/$kind-qt"
  local src="$root/src" build="$root/build" prefix="$root/install"
  _rupina_qt_prefix=$prefix
  local options="$RUPINA_ROOT/cmake/$kind-qt-options.cmake"
  if [ ! -f "$options" ]; then
    echo "rupina: no options for a Qt of kind $kind (${options#"$RUPINA_ROOT"/})" >&2
    return 1
  fi
  local args=("$@")
  case $kind in
    host) ;;
    # The folders Qt is built in are the checkout's own: the names of its
    # sources that Qt writes into the game (a warning's file name) are
    # written as from the source's top instead, so that every checkout
    # builds the same program.
    windows) args=(-DCMAKE_TOOLCHAIN_FILE="$RUPINA_ROOT/cmake/mingw-w64.cmake"
      "-DCMAKE_C_FLAGS_INIT=-ffile-prefix-map=$src/= -ffile-prefix-map=$build/="
      "-DCMAKE_CXX_FLAGS_INIT=-ffile-prefix-map=$src/= -ffile-prefix-map=$build/=" "${args[@]}") ;;
    # Named as Qt's own configure names it, Qt reads emscripten's version
    # through EMSDK and writes it down for the game's build to compare.
    web) args=(-DCMAKE_TOOLCHAIN_FILE="$RUPINA_EMSCRIPTEN_TOOLCHAIN"
      -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten "${args[@]}") ;;
    *)
      echo "rupina: no Qt of kind $kind is made here (host, windows, web)" >&2
      return 1
      ;;
  esac
  if [ "$kind" != host ]; then
    args=(-DQT_HOST_PATH="$RUPINA_QT_HOST_PATH"
      -DQT_HOST_PATH_CMAKE_DIR="$RUPINA_QT_HOST_PATH/lib/cmake" "${args[@]}")
  fi
  local wanted
  wanted=$(_rupina_qt_stamp "$kind" "${args[@]}") || return 1
  local stamp="$prefix/.rupina-qt"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    return 0
  fi
  local started=$SECONDS
  echo "rupina: building Qt $RUPINA_QT_VERSION ($kind) into ${prefix#"$RUPINA_ROOT"/}" >&2
  rm -rf "$prefix"
  # The patched copy and the configuration are kept when they were made
  # from the same inputs, so that an interrupted build carries on; anything
  # else starts afresh, so that no feature or fix no longer named lingers.
  if [ "$(cat "$src/.rupina-patched" 2>/dev/null)" != "$wanted" ]; then
    rm -rf "$build"
    _rupina_qt_patched_source "$kind" "$src" || return 1
    printf '%s\n' "$wanted" >"$src/.rupina-patched"
  fi
  local configured="$build/.rupina-configured"
  if [ ! -f "$build/build.ninja" ] || [ "$(cat "$configured" 2>/dev/null)" != "$wanted" ]; then
    rm -rf "$build"
    mkdir -p "$build"
    cmake -G Ninja -S "$src" -B "$build" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -C "$options" "${args[@]}" >"$root/configure.log" 2>&1 || {
      echo "rupina: Qt's configuration ($kind) failed; see ${root#"$RUPINA_ROOT"/}/configure.log" >&2
      return 1
    }
    printf '%s\n' "$wanted" >"$configured"
  fi
  cmake --build "$build" -j "$(rupina_qt_jobs)" >"$root/build.log" 2>&1 || {
    echo "rupina: Qt's build ($kind) failed; see ${root#"$RUPINA_ROOT"/}/build.log" >&2
    tail -n 20 "$root/build.log" >&2
    return 1
  }
  cmake --install "$build" >"$root/install.log" 2>&1 || {
    echo "rupina: Qt's installation ($kind) failed; see ${root#"$RUPINA_ROOT"/}/install.log" >&2
    return 1
  }
  printf '%s\n' "$wanted" >"$stamp"
  local took=$((SECONDS - started))
  echo "rupina: Qt ($kind) built in $((took / 60)) min $((took % 60)) s" >&2
}

rupina_qt_host_tools() {
  _rupina_qt_make host || return 1
  RUPINA_QT_HOST_PATH=$_rupina_qt_prefix
  echo "$RUPINA_QT_HOST_PATH"
}

rupina_qt_build() {
  local kind=${1:?"usage: rupina_qt_build <kind> [cmake arguments...]"}
  shift
  rupina_qt_host_tools >/dev/null || return 1
  [ "$kind" = web ] && { rupina_qt_emsdk || return 1; }
  _rupina_qt_make "$kind" "$@" || return 1
  RUPINA_QT_PREFIX=$_rupina_qt_prefix
  echo "$RUPINA_QT_PREFIX"
}

# Qt for the web finds emscripten through EMSDK, laid out as emscripten's
# own SDK lays it out: $EMSDK/.emscripten names the emscripten folder below
# it, which holds emcc, em++ and the CMake toolchain. Debian's emscripten is
# laid out otherwise (commands in /usr/bin, the rest in
# /usr/share/emscripten, its own configuration there), so build/emsdk is a
# folder of links standing in for that layout. Emscripten itself never reads
# the file here: it keeps reading Debian's configuration.
rupina_qt_emsdk() {
  local emsdk="$RUPINA_ROOT/build/emsdk" tool
  if [ ! -f "$RUPINA_EMSCRIPTEN_TOOLCHAIN" ] || ! command -v em++ >/dev/null; then
    echo "rupina: Debian's emscripten is not installed (no em++ or $RUPINA_EMSCRIPTEN_TOOLCHAIN)" >&2
    return 1
  fi
  local root="$emsdk/upstream/emscripten"
  mkdir -p "$root" || return 1
  for tool in emcc em++ emar emranlib emcmake emconfigure em-config emrun; do
    ln -sfn "$(command -v "$tool")" "$root/$tool" || return 1
  done
  ln -sfn "${RUPINA_EMSCRIPTEN_TOOLCHAIN%/Modules/Platform/Emscripten.cmake}" \
    "$root/cmake" || return 1
  printf '%s\n' "# Where Qt's CMake files look for emscripten, below this folder." \
    "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$emsdk/.emscripten"
  export EMSDK=$emsdk
  # Debian's emscripten runs its JavaScript tools with Debian's node modules.
  export NODE_PATH=/usr/share/nodejs
}
