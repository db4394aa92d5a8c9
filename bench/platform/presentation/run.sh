#!/usr/bin/env bash
# Medians of the presentation figures on Mesa's software renderer, no display needed:
#   frame time at 1280x720 with 200 meshes and 60 UI elements   (target <= 6 ms), and the
#   rasteriser's floor: an empty frame and one lit textured surface over the whole view
#   launch to the first drawn frame                              (target <= 0.3 s)
#   peak resident memory over 300 frames                         (target <= 150 MB)
# Usage: bench/platform/presentation/run.sh BUILD_DIR
# Env:   RUNS (5); CPUS, e.g. 2-5, pins the runs to those cores (software rendering is sensitive
#        to whatever else the machine is doing)
set -euo pipefail

BENCH="${1:-}/bench/platform/presentation/bench_presentation"
if [ $# -ne 1 ] || [ ! -x "$BENCH" ]; then
  echo "usage: $0 BUILD_DIR   (BUILD_DIR/bench/platform/presentation/bench_presentation must exist)" >&2
  exit 2
fi
RUNS="${RUNS:-5}"
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

PIN=()
if [ -n "${CPUS:-}" ]; then PIN=(taskset -c "$CPUS"); fi

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

results=$("${PIN[@]}" "$BENCH" --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true 2>/dev/null)
median_of() { awk -v name="$1" '$1 ~ name && /_median/ {print $2}' <<<"$results"; }
echo "frame time 1280x720, 200 meshes, 60 UI: median $(median_of 'BM_Frame1280x720_200Meshes_60Ui/') ms (target <= 6)"
echo "  the same drawn at 960x540 and scaled to the window: median $(median_of BM_Frame1280x720_200Meshes_60Ui_At75Percent) ms"
# What the rasteriser costs before any scene: the frame itself, and one lit textured layer.
echo "  floor, nothing drawn: median $(median_of BM_Floor1280x720_NothingDrawn) ms;" \
  "one textured surface over the whole view: median $(median_of BM_Floor1280x720_OneTexturedSurface) ms"

first=$(for _ in $(seq "$RUNS"); do
  t0=$(date +%s%N)
  t1=$("${PIN[@]}" "$BENCH" --first-frame)
  echo $(( (t1 - t0) / 1000000 ))
done | median)
echo "launch to first frame: median ${first} ms (target <= 300)"

peak=$(for _ in $(seq "$RUNS"); do "${PIN[@]}" "$BENCH" --peak-memory 300; done | median)
echo "peak memory: median $(( peak / 1024 )) MB (target <= 150)"
