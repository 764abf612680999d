#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-icotool.sh ICO
# icoutils, an independent reader, lists exactly the fifteen stated images.
set -euo pipefail
command -v icotool >/dev/null || { echo "icotool is missing (icoutils)"; exit 1; }
got=$(icotool -l "$1" | sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2x\3/' | sort)
want=$(printf '%s\n' 256x256x32 48x48x32 32x32x32 24x24x32 16x16x32 48x48x24 32x32x24 24x24x24 \
  16x16x24 48x48x8 32x32x8 24x24x8 16x16x8 32x32x4 16x16x4 | sort)
if [ "$got" != "$want" ]; then
  echo "icotool lists:"; echo "$got"; echo "expected:"; echo "$want"; exit 1
fi
# And it can extract every one of them.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
icotool -x -o "$tmp" "$1"
n=$(find "$tmp" -name '*.png' | wc -l)
[ "$n" -eq 15 ] || { echo "icotool extracted $n images"; exit 1; }
echo "15 images: $(tr '\n' ' ' <<<"$got")"
