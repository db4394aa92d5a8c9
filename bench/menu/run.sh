#!/bin/sh
# The rendered menu on the off-screen driver (llvmpipe): launch to the first drawn frame, the mean
# frame over 300 frames of the garage with the count-up running, and the peak memory; five runs
# each, medians printed. Usage: bench/menu/run.sh [build dir]
build=${1:-build/default}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for i in 1 2 3 4 5; do
  "$build/kart" store set MoneyPlay int 500 --store "$tmp/s.db" >/dev/null
  /usr/bin/time -f "%e %M" -o "$tmp/t1" "$build/kart" --screenshot "$tmp/a.png" --at-frame 1 --store "$tmp/s.db" 2>/dev/null
  /usr/bin/time -f "%e %M" -o "$tmp/t300" "$build/kart" --screenshot "$tmp/b.png" --at-frame 301 --store "$tmp/s.db" 2>/dev/null
  cut -d' ' -f1 "$tmp/t1" >>"$tmp/first"
  awk -v a="$(cut -d' ' -f1 "$tmp/t1")" '{printf "%.2f\n", ($1 - a) * 1000 / 300}' "$tmp/t300" >>"$tmp/frame"
  cut -d' ' -f2 "$tmp/t300" >>"$tmp/mem"
done
echo "launch to first drawn menu frame (s): $(median <"$tmp/first")"
echo "menu frame at 1280x720, mean of 300 (ms): $(median <"$tmp/frame")"
echo "peak memory of the rendered menu (MB): $(($(median <"$tmp/mem") / 1024))"
