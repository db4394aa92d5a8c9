#!/usr/bin/env bash
# The rendered race as a player's machine draws it: offscreen on Mesa's software rasteriser at
# 1280x720 with two rasteriser threads, the autopilot driving. Prints the frame-time median, 99th
# percentile and maximum, the count of frames over 100 ms, and the peak memory of the process.
# The first frame (shaders compiled, textures generated) is the launch and is reported apart.
# Usage: bench/race/rendered_race.sh BUILD_DIR [SECONDS] [extra kart options...]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [SECONDS] [kart options...]}
seconds=${2:-30}
shift $(( $# >= 2 ? 2 : 1 ))
kart="$build/kart"
[ -x "$kart" ] || { echo "no $kart" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2}
/usr/bin/time -f '%M' -o "$work/rss" "$kart" --scene race --autopilot --seconds "$seconds" \
  --store "$work/store.db" --frame-times "$work/frames" "$@" >/dev/null 2>"$work/log" || {
  cat "$work/log" >&2; exit 1; }
first=$(head -n 1 "$work/frames")
tail -n +2 "$work/frames" | sort -n | awk -v rss="$(cat "$work/rss")" -v first="$first" '
  { v[NR] = $1; if ($1 > 100) slow++ }
  END {
    if (NR == 0) { print "no frames"; exit 1 }
    p = int(NR * 0.99); if (p < 1) p = 1
    printf "first frame %.1f ms; then %d frames  median %.2f ms  p99 %.2f ms  max %.2f ms  over-100ms %d  peak %.0f MB\n",
           first, NR, v[int((NR + 1) / 2)], v[p], v[NR], slow + 0, rss / 1024
  }'
