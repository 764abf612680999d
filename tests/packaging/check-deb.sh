#!/usr/bin/env bash
# check-deb.sh BUILD_DIR PREFIX BINDIR DATADIR APP_ID VERSION
# Builds the Debian package with CPack and checks what dpkg will see: the
# control fields, the runtime dependencies (every library the game links
# comes from a package it depends on), the file list and its owners, and,
# unpacked, a desktop entry that starts the packaged game where the packaged
# tunes are.
set -euo pipefail
source "$(dirname "$0")/layout.sh"
build=$1 prefix=$2 bindir=$3 datadir=$4 app=$5 version=$6
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; fail "cpack failed"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rupina ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Dependencies: by name, without version or architecture.
depends=$(field Depends | tr ',' '\n' | sed 's/([^)]*)//g; s/[[:space:]]//g; /^$/d')
for need in qt6-qpa-plugins libmpg123-0 libpulse0 \
  fonts-noto-cjk fonts-rocknroll fonts-ipafont-gothic; do
  grep -qx "$need" <<<"$depends" || fail "Depends lacks $need: $(field Depends)"
done
# Each is a real package: scripts/test installs everything the game needs,
# so dpkg knows every name a player's apt will be asked for.
while read -r name; do
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names $name, which dpkg does not know"
done <<<"$depends"

# Files: exactly the game's layout, all owned by root.
listing=$(dpkg-deb -c "$deb")
if awk '$2 != "root/root"' <<<"$listing" | grep .; then
  fail "files not owned by root in the package"
fi
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
if ! diff -u <(rupina_layout "$prefix" "$bindir" "$datadir" "$app") <(rupina_files "$out/root"); then
  fail "the package differs from the game's layout (- missing, + unexpected)"
fi

# Every library the packaged game links is in a package it depends on.
game="$out/root$prefix/$bindir/rupinahp"
resolved=$(ldd "$game")
for soname in $(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  lib=$(awk -v n="$soname" '$1 == n && $2 == "=>" {print $3}' <<<"$resolved")
  [ -n "$lib" ] || fail "$soname is not found on this system"
  owner=""
  for candidate in "$lib" "$(readlink -f "$lib")" "/usr${lib#/usr}" "${lib#/usr}"; do
    owner=$(dpkg-query -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && break
  done
  [ -n "$owner" ] || fail "no package owns $lib ($soname)"
  grep -qx "$owner" <<<"$depends" || fail "rupinahp links $soname from $owner, which Depends does not name"
done

# The desktop entry finds the game on the PATH and starts it among the tunes.
entry="$out/root$prefix/$datadir/applications/$app.desktop"
exec=$(rupina_entry_key "$entry" Exec)
path=$(rupina_entry_key "$entry" Path)
case "$prefix/$bindir" in
  /usr/bin | /usr/local/bin | /usr/games | /usr/local/games) ;;
  *) fail "$prefix/$bindir is not on a player's PATH, so Exec=$exec would not be found" ;;
esac
[ -x "$out/root$prefix/$bindir/$exec" ] || fail "Exec=$exec is not in the package's $prefix/$bindir"
[ -f "$out/root$path/game.mp3" ] && [ -f "$out/root$path/seikou.mp3" ] ||
  fail "Path=$path does not hold the packaged tunes"
rupina_check_finds_tunes "$game" "$out/root$path"
echo "$(basename "$deb"): $(grep -c . <<<"$depends") dependencies, $(rupina_files "$out/root" | wc -l) files"
