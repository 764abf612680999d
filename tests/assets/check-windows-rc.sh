#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-windows-rc.sh RC NUMBERS TEXT
# The resource script that Windows builds compile carries the version record
# (NUMBERS such as 1,0,0,0; TEXT such as 1.00) and names an icon file that
# exists. (Compiled with mingw-w64's windres when it was written; this checks
# its content on any platform.)
set -euo pipefail
rc=$1 numbers=$2 text=$3
fail() { echo "$rc: $*"; exit 1; }
# The strings give the version as major.minor with two digits: 1,0,0,0 is "1.00".
IFS=, read -r major minor _ <<<"$numbers"
[ "$text" = "$(printf '%d.%02d' "$major" "$minor")" ] || fail "version text $text does not match $numbers"
need() { grep -Eq "$1" "$rc" || fail "missing: $1"; }
need '^LANGUAGE 0x11, 0x01$'
need "^ FILEVERSION $numbers\$"
need "^ PRODUCTVERSION $numbers\$"
need 'BLOCK "041103a4"'
need "VALUE \"FileVersion\", \"${text//./\\.}\\\\0\""
need "VALUE \"ProductVersion\", \"${text//./\\.}\\\\0\""
need 'VALUE "ProductName", "rupina\\0"'
need 'VALUE "InternalName", "rupinahp\\0"'
need 'VALUE "OriginalFilename", "rupinahp\.exe\\0"'
need 'VALUE "Translation", 0x0411, 932'
icon=$(sed -n 's/^IDI_ICON1 ICON "\(.*\)"$/\1/p' "$rc")
[ -n "$icon" ] || fail "no ICON line"
case "$icon" in /*) ;; *) icon="$(dirname "$rc")/$icon" ;; esac
[ -f "$icon" ] || fail "icon $icon does not exist"
cmp -s "$icon" "$(dirname "$0")/../../assets/pictures/rupina.ico" || fail "icon $icon is not assets/pictures/rupina.ico"
echo "version record $text (rupina, rupinahp.exe, Japanese), icon $icon"
