#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-install.sh BUILD_DIR DATADIR APP_ID
# Installs the assets component into a scratch DESTDIR and checks that the
# desktop entry, metainfo, icons and tunes land where the desktop entry says.
set -euo pipefail
build=$1 datadir=$2 app=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --component rupina_assets >/dev/null
root="$dest$datadir"
for f in "applications/$app.desktop" "metainfo/$app.metainfo.xml" rupina/game.mp3 rupina/seikou.mp3; do
  [ -f "$root/$f" ] || { echo "missing $root/$f"; exit 1; }
done
for s in 16 24 32 48 64 128 256; do
  [ -f "$root/icons/hicolor/${s}x$s/apps/$app.png" ] || { echo "missing ${s}px icon"; exit 1; }
done
path=$(sed -n 's/^Path=//p' "$root/applications/$app.desktop")
[ "$path" = "$datadir/rupina" ] || { echo "Path=$path, expected $datadir/rupina"; exit 1; }
game="${datadir%/*}/games/rupinahp"
grep -qx "Exec=$game" "$root/applications/$app.desktop" || { echo "Exec is not $game"; exit 1; }
grep -qx "Icon=$app" "$root/applications/$app.desktop" || { echo "Icon is not $app"; exit 1; }
echo "installed under $datadir: desktop entry (Path=$path), metainfo, 7 icons, 2 tunes"
