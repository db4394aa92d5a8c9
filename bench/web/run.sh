#!/usr/bin/env bash
# The browser build's figures beside the desktop build's, in one sitting: the race at 1280x720 with
# the autopilot, natively on llvmpipe (LP_NUM_THREADS=2) and in headless Chromium's software WebGL 2;
# page open to the first menu frame; bytes of a first and a second load; peak memory.
# Usage: bench/web/run.sh BUILD_DIR [SECONDS]   (BUILD_DIR: the desktop build, for kart-service)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-30}
[ -d "$root/build/web/site" ] || "$root/tools/web_build.sh"
[ -d "$root/tests/web/node_modules" ] || (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
work=$(mktemp -d)
"$build/kart-service" --listen 127.0.0.1:0 --db "$work/service.db" --web "$root/build/web/site" >"$work/ready" 2>"$work/log" &
service=$!
trap 'kill $service 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do grep -q listening "$work/ready" && break; sleep 0.1; done
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/ready")
echo "native (llvmpipe, LP_NUM_THREADS=${LP_NUM_THREADS:-2}):"
echo -n "  "; "$root/bench/race/rendered_race.sh" "$build" "$seconds" --size 1280x720
echo "browser (headless Chromium, SwiftShader WebGL 2):"
node "$root/bench/web/browser_bench.js" "http://127.0.0.1:$port/" "$seconds" | sed 's/^/  /'
