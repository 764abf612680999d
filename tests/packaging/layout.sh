# SPDX-License-Identifier: MIT
# Shared by the packaging checks: what an install of the game consists of,
# and how the desktop entry starts it.
# shellcheck shell=bash

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# rupina_layout PREFIX GAMEDIR DATADIR MANDIR DOCDIR APP_ID
# Every file an install puts down, one absolute path a line, sorted.
rupina_layout() {
  local prefix=$1 gamedir=$2 datadir=$3 mandir=$4 docdir=$5 app=$6 size
  {
    echo "$prefix/$gamedir/rupinahp"
    echo "$prefix/$datadir/applications/$app.desktop"
    echo "$prefix/$datadir/metainfo/$app.metainfo.xml"
    for size in 16 24 32 48 64 128 256; do
      echo "$prefix/$datadir/icons/hicolor/${size}x$size/apps/$app.png"
    done
    echo "$prefix/$datadir/rupina/game.mp3"
    echo "$prefix/$datadir/rupina/seikou.mp3"
    echo "$prefix/$mandir/man6/rupinahp.6.gz"
    echo "$prefix/$docdir/copyright"
    echo "$prefix/$docdir/changelog.gz"
    echo "$prefix/$docdir/fonts/rupina-gothic-LICENSE.txt"
    echo "$prefix/$docdir/fonts/rupina-pop-LICENSE.txt"
  } | LC_ALL=C sort
}

# rupina_files ROOT: the files and links under ROOT as absolute paths below
# it, sorted like rupina_layout.
rupina_files() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\.||' | LC_ALL=C sort)
}

# rupina_entry_key FILE KEY: the value of KEY in the [Desktop Entry] group.
rupina_entry_key() {
  sed -n '/^\[Desktop Entry\]/,/^\[/ s/^'"$2"'=//p' "$1" | head -n1
}

# rupina_run_game PROGRAM DIR: runs the game for three seconds with DIR as
# its current directory, as the desktop entry's Path= does, on Qt's
# offscreen platform, and prints what it wrote. Fails when the game did not
# last the three seconds.
rupina_run_game() {
  local status=0
  (cd "$2" && QT_QPA_PLATFORM=offscreen timeout -s TERM 3 "$1" 2>&1) || status=$?
  # 124: still running when the time was up, as a game should be.
  [ "$status" -eq 124 ] || fail "$1 ended by itself (status $status) when started in $2"
}

# rupina_check_finds_tunes PROGRAM DIR: the game started in DIR finds both
# tunes, and the same game started in an empty folder says that it cannot,
# which shows that its silence in DIR means something.
rupina_check_finds_tunes() {
  local program=$1 dir=$2 empty out
  out=$(rupina_run_game "$program" "$dir") || exit 1
  if grep 'no such file' <<<"$out"; then
    fail "started in $dir, the game did not find its tunes"
  fi
  empty=$(mktemp -d)
  out=$(rupina_run_game "$program" "$empty") || exit 1
  rmdir "$empty"
  grep -q 'cannot play game.mp3: no such file' <<<"$out" ||
    fail "started in an empty folder the game did not report the missing tune; output: $out"
}
