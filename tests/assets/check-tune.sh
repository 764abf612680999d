#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-tune.sh FILE MIN_SECONDS MAX_SECONDS
# Decodes FILE as MP3 with sox (every frame, not just the header) and checks
# its length in seconds, and that it sounds to its end rather than running
# out in silence.
set -euo pipefail
file=$1 min=$2 max=$3
command -v sox >/dev/null || { echo "sox is missing (sox, libsox-fmt-mp3)"; exit 1; }
type=$(soxi -t "$file")
[ "$type" = mp3 ] || { echo "$file: type $type, not mp3"; exit 1; }
stat=$(sox -t mp3 "$file" -n stat 2>&1) || { echo "$file does not decode:"; echo "$stat"; exit 1; }
len=$(awk -F: '/^Length \(seconds\)/ { gsub(/ /, "", $2); print $2 }' <<<"$stat")
rms=$(awk -F: '/^RMS +amplitude/ { gsub(/ /, "", $2); print $2 }' <<<"$stat")
echo "$file: $len s, RMS amplitude $rms"
awk -v l="$len" -v lo="$min" -v hi="$max" 'BEGIN { exit !(l >= lo && l <= hi) }' ||
  { echo "length $len s is outside $min–$max s"; exit 1; }
# Not silence.
awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }' || { echo "RMS amplitude $rms: too quiet"; exit 1; }
# Its last two seconds neither.
tail_rms=$(sox -t mp3 "$file" -n trim -2 stat 2>&1 | awk -F: '/^RMS +amplitude/ { gsub(/ /, "", $2); print $2 }')
echo "last 2 s: RMS amplitude $tail_rms"
awk -v r="$tail_rms" 'BEGIN { exit !(r > 0.02) }' || { echo "it ends in silence"; exit 1; }
