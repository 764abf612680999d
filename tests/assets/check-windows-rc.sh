#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-windows-rc.sh RC
# The resource script that Windows builds compile carries the version record
# and names an icon file that exists. (Compiled with mingw-w64's windres when
# it was written; this checks its content on any platform.)
set -euo pipefail
rc=$1
fail() { echo "$rc: $*"; exit 1; }
need() { grep -Eq "$1" "$rc" || fail "missing: $1"; }
need '^LANGUAGE 0x11, 0x01$'
need '^ FILEVERSION 1,0,0,0$'
need '^ PRODUCTVERSION 1,0,0,0$'
need 'BLOCK "041103a4"'
need 'VALUE "FileVersion", "1\.00\\0"'
need 'VALUE "ProductVersion", "1\.00\\0"'
need 'VALUE "ProductName", "rupina\\0"'
need 'VALUE "InternalName", "rupinahp\\0"'
need 'VALUE "OriginalFilename", "rupinahp\.exe\\0"'
need 'VALUE "Translation", 0x0411, 932'
icon=$(sed -n 's/^IDI_ICON1 ICON "\(.*\)"$/\1/p' "$rc")
[ -n "$icon" ] || fail "no ICON line"
case "$icon" in /*) ;; *) icon="$(dirname "$rc")/$icon" ;; esac
[ -f "$icon" ] || fail "icon $icon does not exist"
cmp -s "$icon" "$(dirname "$0")/../../assets/pictures/rupina.ico" || fail "icon $icon is not assets/pictures/rupina.ico"
echo "version record 1.00 (rupina, rupinahp.exe, Japanese), icon $icon"
