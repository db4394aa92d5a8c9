#!/usr/bin/env bash
# Menu to race through the loading screen, as a player's machine does it: the rendered game
# offscreen on llvmpipe at 1280x720, a local kart-service answering the time query so that Play
# has energy, Play pressed 1.5 s in. The figure is the wall time from the start of the frame that
# takes the press to the end of the race's first frame, summed from the frame times; median of
# five runs on fresh stores. Also prints the frames the load took and its slowest frame.
# Usage: bench/menu/load.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-5}
kart="$build/kart"
service="$build/kart-service"
for exe in "$kart" "$service"; do [ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }; done
work=$(mktemp -d)
service_pid=
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2}

"$service" --listen 127.0.0.1:0 --db "$work/service.db" >"$work/ready" 2>"$work/service.log" &
service_pid=$!
port=
for _ in $(seq 1 100); do  # at most 10 s
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/ready")
  [ -n "$port" ] && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "kart-service did not start" >&2; cat "$work/service.log" >&2; exit 1; }

for ((i = 1; i <= runs; i++)); do
  rm -f "$work/store.db"
  "$kart" --seconds 4 --press Play@1.5 --store "$work/store.db" --service "http://127.0.0.1:$port/" \
    --frame-times "$work/frames" >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
  press=$(sed -n 's/^kart: pressed Play at .*, frame \([0-9]*\)$/\1/p' "$work/log")
  [ -n "$press" ] || { echo "Play was not pressed" >&2; cat "$work/log" >&2; exit 1; }
  awk -v press="$press" '
    NR >= press { sum += $1; n++; if ($1 > slow) slow = $1 }
    NR >= press && $2 == "race" { printf "%.1f %d %.1f\n", sum, n, slow; found = 1; exit }
    END { if (!found) exit 1 }' "$work/frames" >>"$work/loads" || {
    echo "run $i: the race never started (no energy? see the log)" >&2; cat "$work/log" >&2; exit 1; }
done
sort -n "$work/loads" | awk '
  { ms[NR] = $1; frames[NR] = $2; slow[NR] = $3 }
  END {
    m = int((NR + 1) / 2)
    printf "menu to race through the loading screen (ms), %d runs: median %.1f, min %.1f, max %.1f; median run %d frames, slowest frame %.1f ms\n",
           NR, ms[m], ms[1], ms[NR], frames[m], slow[m]
  }'
