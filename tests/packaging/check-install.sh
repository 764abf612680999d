#!/usr/bin/env bash
# check-install.sh BUILD_DIR PREFIX BINDIR DATADIR APP_ID
# Installs everything into a scratch DESTDIR and checks the layout a player
# gets: the game, its desktop entry, metainfo, icons and tunes and nothing
# else, the entry pointing at the installed game and tunes, and the game,
# started as the entry starts it, finding its tunes.
set -euo pipefail
source "$(dirname "$0")/layout.sh"
build=$1 prefix=$2 bindir=$3 datadir=$4 app=$5
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" >/dev/null

if ! diff -u <(rupina_layout "$prefix" "$bindir" "$datadir" "$app") <(rupina_files "$dest"); then
  fail "the install differs from the game's layout (- missing, + unexpected)"
fi
[ -x "$dest$prefix/$bindir/rupinahp" ] || fail "rupinahp is not executable"

entry="$dest$prefix/$datadir/applications/$app.desktop"
exec=$(rupina_entry_key "$entry" Exec)
path=$(rupina_entry_key "$entry" Path)
[ "$exec" = rupinahp ] || fail "Exec=$exec, expected rupinahp"
[ "$path" = "$prefix/$datadir/rupina" ] || fail "Path=$path, expected $prefix/$datadir/rupina"

rupina_check_finds_tunes "$dest$prefix/$bindir/$exec" "$dest$path"
echo "installed under $prefix: $(rupina_files "$dest" | wc -l) files; the game started in $path finds its tunes"
