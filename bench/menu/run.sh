#!/bin/sh
# The rendered menu on the off-screen driver (llvmpipe) at 1280x720: launch to the first drawn
# frame (a one-frame run, no screenshot to encode), then 600 frames of the garage with the coin
# count-up, the popup's motion and the shop panel opening: frame median, 99th percentile and
# maximum, and the peak memory. Launch is the median of five runs.
# Usage: bench/menu/run.sh [build dir]
build=${1:-build/default}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for i in 1 2 3 4 5; do
  "$build/kart" store set MoneyPlay int 500 --store "$tmp/s.db" >/dev/null
  /usr/bin/time -f "%e" -o "$tmp/t1" "$build/kart" --frames 1 --store "$tmp/s.db" 2>/dev/null
  cat "$tmp/t1" >>"$tmp/first"
done
echo "launch to first drawn menu frame (s): $(median <"$tmp/first")"
rm -f "$tmp/s.db"
"$build/kart" store set MoneyPlay int 500 --store "$tmp/s.db" >/dev/null
/usr/bin/time -f "%M" -o "$tmp/rss" "$build/kart" --frames 600 --frame-times "$tmp/frames" --store "$tmp/s.db" \
  --press Shop@3 2>/dev/null
tail -n +2 "$tmp/frames" | sort -n | awk -v rss="$(cat "$tmp/rss")" '
  { v[NR] = $1; if ($1 > 100) slow++ }
  END {
    p = int(NR * 0.99); if (p < 1) p = 1
    printf "menu frames at 1280x720: %d, median %.2f ms, p99 %.2f ms, max %.2f ms, over 100 ms %d\n", NR, v[int((NR + 1) / 2)], v[p], v[NR], slow + 0
    printf "peak memory of the rendered menu (MB): %.0f\n", rss / 1024
  }'
