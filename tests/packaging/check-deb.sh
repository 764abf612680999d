#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-deb.sh BUILD_DIR GAMEDIR DATADIR MANDIR DOCDIR APP_ID VERSION
# Builds the Debian package with CPack from BUILD_DIR (the deb preset's
# build) and checks it as Debian and a player would: lintian finds no error
# and no warning; the control fields; the file list under /usr (whatever
# prefix the build was configured with) and its owners; the copyright file;
# the game hardened as Debian hardens its packages; and, unpacked into a
# throw-away root, a desktop entry whose Exec and Path point at the packaged
# game and tunes.
# Depends is checked against the game itself: every library it links, and
# every shared object it has loaded once running, comes from a package that
# Depends names or pulls in, and Depends names nothing the game neither links
# nor loads.
set -euo pipefail
source "$(dirname "$0")/layout.sh"
build=$1 gamedir=$2 datadir=$3 mandir=$4 docdir=$5 app=$6 version=$7
prefix=/usr
out=$(mktemp -d)
game_pid=""
cleanup() {
  [ -z "$game_pid" ] || { kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; }
  rm -rf "$out"
}
trap cleanup EXIT

[ -f "$build/CPackConfig.cmake" ] ||
  fail "no package configuration in $build: configure and build the deb preset first (scripts/test does)"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; fail "cpack failed"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# What Debian's own checker says. Informational tags may stay.
command -v lintian >/dev/null || fail "lintian is not installed"
if ! lintian --fail-on error,warning --display-info "$deb" >"$out/lintian.log" 2>&1; then
  cat "$out/lintian.log" >&2
  fail "lintian reports errors or warnings"
fi
grep -v 'running with root privileges' "$out/lintian.log" || true

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rupina ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Files: exactly the game's layout under /usr, all owned by root.
listing=$(dpkg-deb -c "$deb")
if awk '$2 != "root/root"' <<<"$listing" | grep .; then
  fail "files not owned by root in the package"
fi
root="$out/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
if ! diff -u <(rupina_layout "$prefix" "$gamedir" "$datadir" "$mandir" "$docdir" "$app") \
  <(rupina_files "$root"); then
  fail "the package differs from the game's layout (- missing, + unexpected)"
fi
game="$root$prefix/$gamedir/rupinahp"

# Hardened as Debian builds its packages (the deb preset's flags): a
# position-independent program, its relocations read-only once loaded
# (-z relro) and all bound at start (-z now), and stack canaries
# (-fstack-protector-strong). _FORTIFY_SOURCE leaves no mark to look for:
# the game makes no call whose buffer's size the compiler knows.
elf=$(readelf -hlW "$game")
dynamic=$(readelf -dW "$game")
symbols=$(readelf --dyn-syms -W "$game" | awk '{print $8}')
grep -Eq 'Type:[[:space:]]+DYN' <<<"$elf" || fail "rupinahp is not position-independent"
grep -q GNU_RELRO <<<"$elf" || fail "rupinahp has no read-only relocations (-z relro)"
grep -Eq '\(BIND_NOW\)|\(FLAGS(_1)?\).*[[:space:]]NOW' <<<"$dynamic" ||
  fail "rupinahp binds its symbols lazily (-z now)"
grep -q '^__stack_chk_fail' <<<"$symbols" || fail "rupinahp has no stack canaries (-fstack-protector-strong)"

# The copyright file: machine-readable, and every licence a Files paragraph
# names has its text in a paragraph of its own.
copyright="$root$prefix/$docdir/copyright"
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
missing=$(awk '
  /^Files:/ { in_files = 1 }
  /^$/ { in_files = 0 }
  /^License:/ { name = $2; if (in_files) used[name] = 1; else text[name] = 1 }
  END { for (n in used) if (!(n in text)) print n }' "$copyright")
[ -z "$missing" ] || fail "copyright names licences without their text: $missing"

# Depends, by name, without versions or architectures.
names() { tr ',|' '\n\n' | sed 's/([^)]*)//g; s/:[a-z0-9]*//; s/[[:space:]]//g; /^$/d'; }
depends=$(field Depends | names | sort -u)
while read -r name; do
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names $name, which dpkg does not know"
done <<<"$depends"
# The game carries its own faces: no font package is needed to play.
if grep -q '^fonts-' <<<"$depends"; then
  fail "Depends names a font package: $(field Depends | tr -d '\n')"
fi

# Who installed which file: index_owners FILE... asks dpkg once about all of
# them (and their other spellings across the /usr merge); owner FILE then
# prints the package that installed FILE.
declare -A owner_of=()
variants() { printf '%s\n' "$1" "$(readlink -f "$1")" "/usr${1#/usr}" "${1#/usr}"; }
index_owners() {
  local line pkg file
  while IFS= read -r line; do
    pkg=${line%%: /*} file=/${line#*: /}
    owner_of[$file]=${pkg%%[:,]*}
  done < <(for f in "$@"; do variants "$f"; done | sort -u | xargs -d '\n' dpkg-query -S 2>/dev/null || true)
}
owner() {
  local candidate
  while IFS= read -r candidate; do
    [ -z "${owner_of[$candidate]:-}" ] || { echo "${owner_of[$candidate]}"; return 0; }
  done < <(variants "$1")
  return 1
}

# Every package that installing the Depends brings along, through the
# installed packages' own Depends and Pre-Depends (a virtual name stands for
# the installed packages that provide it). dpkg is asked once, about all.
pulled=$(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Depends}, ${Pre-Depends}\t${Provides}\n' |
  awk -F'\t' -v wanted="$(tr '\n' ' ' <<<"$depends")" '
    function names(list, out,   n, i, parts, name) {
      gsub(/\([^)]*\)/, "", list); gsub(/\|/, ",", list); gsub(/[[:space:]]/, "", list)
      n = split(list, parts, ",")
      for (i = 1; i <= n; i++) { name = parts[i]; sub(/:.*/, "", name); if (name != "") out[++out[0]] = name }
    }
    substr($1, 1, 2) == "ii" {
      rel[$2] = $3
      delete p; p[0] = 0; names($4, p)
      for (i = 1; i <= p[0]; i++) prov[p[i]] = prov[p[i]] " " $2
    }
    END {
      top = split(wanted, queue, " ")
      while (top > 0) {
        pkg = queue[top--]
        if (pkg in seen) continue
        seen[pkg] = 1
        if (pkg in rel) { delete d; d[0] = 0; names(rel[pkg], d); for (i = 1; i <= d[0]; i++) queue[++top] = d[i] }
        else { n = split(prov[pkg], v, " "); for (i = 1; i <= n; i++) queue[++top] = v[i] }
      }
      for (pkg in seen) print pkg
    }')
[ -n "$pulled" ] || fail "found nothing the Depends bring along"

declare -A justified=()
# Every library the packaged game links is in a package Depends names.
resolved=$(ldd "$game")
index_owners $(awk '$2 == "=>" {print $3}' <<<"$resolved")
for soname in $(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  lib=$(awk -v n="$soname" '$1 == n && $2 == "=>" {print $3}' <<<"$resolved")
  [ -n "$lib" ] || fail "$soname is not found on this system"
  pkg=$(owner "$lib") || fail "no package owns $lib ($soname)"
  grep -qx "$pkg" <<<"$depends" || fail "rupinahp links $soname from $pkg, which Depends does not name"
  justified[$pkg]=1
done

# The packaged game, started as its desktop entry starts it, on the display
# if there is one: every shared object it has loaded after three seconds
# (Qt's plugins, whatever the sound and the pictures brought in) comes from a
# package the Depends bring along.
entry="$root$prefix/$datadir/applications/$app.desktop"
exec=$(rupina_entry_key "$entry" Exec)
path=$(rupina_entry_key "$entry" Path)
platform=offscreen
[ -z "${DISPLAY:-}" ] || platform=xcb
(cd "$root$path" && exec env QT_QPA_PLATFORM=$platform "$game" >"$out/game.log" 2>&1) &
game_pid=$!
sleep 3
[ -r "/proc/$game_pid/maps" ] || { cat "$out/game.log" >&2; fail "the packaged game ended within three seconds"; }
loaded=$(awk '$6 ~ /\.so(\.|$)/ {print $6}' "/proc/$game_pid/maps" | sort -u)
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
[ -n "$loaded" ] || fail "found no shared objects in the running game's memory map"
mapfile -t loaded_files <<<"$loaded"
index_owners "${loaded_files[@]}"
# What Qt opens only when it is there and does without otherwise: the X
# cursor library, for themed pointer shapes, with the two X libraries it
# links (no other package the game needs brings those).
loaded_if_there='^lib(Xcursor|Xrender|Xfixes)\.so\.'
while read -r lib; do
  pkg=$(owner "$lib") || fail "the running game loaded $lib, which no package owns"
  if ! grep -qx "$pkg" <<<"$pulled" && ! [[ $(basename "$lib") =~ $loaded_if_there ]]; then
    fail "the running game loaded $lib from $pkg, which the Depends do not bring"
  fi
  if grep -qx "$pkg" <<<"$depends"; then justified[$pkg]=1; fi
done <<<"$loaded"
while read -r name; do
  [ -n "${justified[$name]:-}" ] ||
    fail "Depends names $name, but the game neither links nor loads anything from it ($platform)"
done <<<"$depends"

# The desktop entry passes its validator and starts the packaged game
# (by its full path: /usr/games is not on every session's PATH) in the folder
# of the packaged tunes.
desktop-file-validate "$entry" || fail "the packaged desktop entry does not validate"
[ "$exec" = "$prefix/$gamedir/rupinahp" ] || fail "Exec=$exec, expected $prefix/$gamedir/rupinahp"
[ -f "$root$exec" ] && [ -x "$root$exec" ] || fail "Exec=$exec is not an executable in the package"
[ -f "$root$path/game.mp3" ] && [ -f "$root$path/seikou.mp3" ] ||
  fail "Path=$path does not hold the packaged tunes"
rupina_check_finds_tunes "$root$exec" "$root$path"
echo "$(basename "$deb"): lintian clean; Depends: $(field Depends)"
echo "$(rupina_files "$root" | wc -l) files; $(wc -l <<<"$loaded") shared objects loaded ($platform), each from a package the Depends bring"
