#!/usr/bin/env bash
# The menu's panels and the plate scene as a player's machine draws them: offscreen on Mesa's
# software rasteriser at 1280x720 with two rasteriser threads. For each case prints the first
# frame apart (shaders, textures, fonts), then the frame-time median, 99th percentile, maximum
# and the count of frames over 100 ms. A panel opens half a second in and stays open.
# Usage: bench/panels/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [SECONDS]}
seconds=${2:-8}
kart="$build/kart"
[ -x "$kart" ] || { echo "no $kart" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2}

# Drags across the picker all run long: ring, triangle, ring again, one after another.
drags=()
for ((t = 1; t < seconds; t++)); do
  drags+=(--drag "640,530-820,360@$t" --drag "640,360-600,420@$t.4")
done

run() {
  local name=$1; shift
  rm -f "$work/store.db"
  "$kart" store set Language int 0 --store "$work/store.db" >/dev/null
  if [ "$name" = rating ]; then "$kart" store set Races int 1 --store "$work/store.db" >/dev/null; fi
  "$kart" --seconds "$seconds" --store "$work/store.db" --frame-times "$work/frames" "$@" >/dev/null 2>"$work/log" || {
    cat "$work/log" >&2; exit 1; }
  local first
  first=$(head -n 1 "$work/frames")
  tail -n +2 "$work/frames" | sort -n | awk -v name="$name" -v first="$first" '
    { v[NR] = $1; if ($1 > 100) slow++ }
    END {
      if (NR == 0) { print name ": no frames"; exit 1 }
      p = int(NR * 0.99); if (p < 1) p = 1
      printf "%-16s first %7.1f ms  frames %5d  median %6.2f ms  p99 %6.2f ms  max %6.2f ms  over-100ms %d\n",
             name, first, NR, v[int((NR + 1) / 2)], v[p], v[NR], slow + 0
    }'
}

run plate --scene plate
run plate-dragging --scene plate "${drags[@]}"
run settings --press Options@0.5
run achievements --press Achievements@0.5
run confirm --press Exit@0.5
run report --press Report@0.5
run rating
