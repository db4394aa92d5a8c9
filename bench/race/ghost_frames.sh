#!/usr/bin/env bash
# What the ghost of the best race costs a rendered frame: bench_ghost_frames with the ghost shown
# and turned off, in turns, offscreen on Mesa's software rasteriser at 1280x720 with two
# rasteriser threads. The target: the median frame at most 1.1x the median without the ghost.
# Usage: bench/race/ghost_frames.sh BUILD_DIR [FRAMES] [ROUNDS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [FRAMES] [ROUNDS]}
frames=${2:-1800}
rounds=${3:-2}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2}
for ((r = 0; r < rounds; ++r)); do
  "$build/bench/race/bench_ghost_frames" --frames "$frames"
  "$build/bench/race/bench_ghost_frames" --frames "$frames" --hidden
done
