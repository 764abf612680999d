#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-install.sh BUILD_DIR PREFIX GAMEDIR DATADIR MANDIR DOCDIR APP_ID
# Installs everything into a scratch DESTDIR, once for the build's prefix and
# once for another given to `cmake --install --prefix`, and checks the layout
# a player gets each time: the game, its desktop entry, metainfo, icons,
# manual page, documents and tunes and nothing else, the desktop entry and the
# manual page naming the folders of that install, and the game, started as
# the entry starts it, finding its tunes.
set -euo pipefail
source "$(dirname "$0")/layout.sh"
build=$1 build_prefix=$2 gamedir=$3 datadir=$4 mandir=$5 docdir=$6 app=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for prefix in "$build_prefix" /opt/rupina; do
  dest="$scratch/${prefix//\//_}"
  DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null

  if ! diff -u <(rupina_layout "$prefix" "$gamedir" "$datadir" "$mandir" "$docdir" "$app") \
    <(rupina_files "$dest"); then
    fail "the install under $prefix differs from the game's layout (- missing, + unexpected)"
  fi
  [ -x "$dest$prefix/$gamedir/rupinahp" ] || fail "rupinahp under $prefix is not executable"

  entry="$dest$prefix/$datadir/applications/$app.desktop"
  exec=$(rupina_entry_key "$entry" Exec)
  path=$(rupina_entry_key "$entry" Path)
  [ "$exec" = "$prefix/$gamedir/rupinahp" ] || fail "Exec=$exec, expected $prefix/$gamedir/rupinahp"
  [ "$path" = "$prefix/$datadir/rupina" ] || fail "Path=$path, expected $prefix/$datadir/rupina"
  zgrep -qF "$path" "$dest$prefix/$mandir/man6/rupinahp.6.gz" ||
    fail "the manual page installed under $prefix does not name the tunes folder $path"
done

# The build's own install, started as its desktop entry starts it.
dest="$scratch/${build_prefix//\//_}"
rupina_check_finds_tunes "$dest$build_prefix/$gamedir/rupinahp" "$dest$build_prefix/$datadir/rupina"
echo "installed under $build_prefix and /opt/rupina: $(rupina_files "$dest" | wc -l) files each;" \
  "the game started in $build_prefix/$datadir/rupina finds its tunes"
