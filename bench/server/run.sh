#!/usr/bin/env bash
# Measures kart-service under wrk: time queries/s and p99 latency, then
# stored reports/s, each the median of RUNS runs of DURATION with 64
# connections. The service is pinned to two cores (SERVICE_CPUS), wrk to
# others (WRK_CPUS), so the figures do not depend on the machine's size.
#
# Usage: bench/server/run.sh BUILD_DIR
# Env:   RUNS (3) DURATION (10s) CONNECTIONS (64) SERVICE_CPUS (0,1) WRK_CPUS (2-5)
#
# Reports are benchmarked with --no-rate-limit, a flag that exists for this
# script: with the limit on, all but 10 reports a minute from 127.0.0.1
# would be refused with 429.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1/kart-service" ]; then
  echo "usage: $0 BUILD_DIR   (BUILD_DIR/kart-service must exist)" >&2
  exit 2
fi
for tool in wrk taskset; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (apt-get install wrk util-linux)" >&2; exit 2; }
done

SERVICE="$1/kart-service"
HERE="$(cd "$(dirname "$0")" && pwd)"
RUNS="${RUNS:-3}"
DURATION="${DURATION:-10s}"
CONNECTIONS="${CONNECTIONS:-64}"
SERVICE_CPUS="${SERVICE_CPUS:-0,1}"
WRK_CPUS="${WRK_CPUS:-2-5}"

WORK="$(mktemp -d)"
SERVICE_PID=""
cleanup() {
  if [ -n "$SERVICE_PID" ]; then
    kill -TERM "$SERVICE_PID" 2>/dev/null || true
    wait "$SERVICE_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The service's own log goes to a file, as it would in production.
taskset -c "$SERVICE_CPUS" "$SERVICE" --listen 127.0.0.1:0 --db "$WORK/bench.db" --no-rate-limit \
  >"$WORK/stdout" 2>"$WORK/service.log" &
SERVICE_PID=$!
PORT=""
for _ in $(seq 100); do
  PORT="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$WORK/stdout")"
  [ -n "$PORT" ] && break
  sleep 0.1
done
[ -n "$PORT" ] || { echo "$0: kart-service did not start" >&2; cat "$WORK/service.log" >&2; exit 1; }
URL="http://127.0.0.1:$PORT/"

# wrk prints latencies as 850.00us, 1.23ms or 1.05s.
to_ms() {
  awk -v v="$1" 'BEGIN {
    n = v + 0
    if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n += 0; else if (v ~ /s$/) n *= 1000
    printf "%.2f", n }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs wrk RUNS times with a lua script; sets RATES and P99S.
measure() {
  local script="$1" out rate p99 bad
  RATES=()
  P99S=()
  for run in $(seq "$RUNS"); do
    out="$(taskset -c "$WRK_CPUS" wrk -t4 -c"$CONNECTIONS" -d"$DURATION" --latency -s "$HERE/$script" "$URL")"
    rate="$(awk '/^Requests\/sec:/ { print $2 }' <<<"$out")"
    p99="$(to_ms "$(awk '$1 == "99%" { print $2 }' <<<"$out")")"
    bad="$(awk '/Non-2xx/ { print $NF }' <<<"$out")"
    if [ -n "$bad" ]; then echo "  run $run: $bad non-2xx answers" >&2; fi
    echo "  $script run $run: ${rate}/s, p99 ${p99} ms" >&2
    RATES+=("$rate")
    P99S+=("$p99")
  done
}

verdict() { awk -v v="$1" -v t="$2" -v op="$3" 'BEGIN { ok = (op == ">=") ? v >= t : v <= t; print ok ? "ok" : "MISSED" }'; }

echo "kart-service on cpus $SERVICE_CPUS, wrk on $WRK_CPUS, $CONNECTIONS connections, $RUNS x $DURATION" >&2
measure time.lua
TIME_RATE="$(median "${RATES[@]}")"
TIME_P99="$(median "${P99S[@]}")"
ROWS_BEFORE="$("$SERVICE" reports --db "$WORK/bench.db" | wc -l)"
measure report.lua
REPORT_RATE="$(median "${RATES[@]}")"
REPORT_P99="$(median "${P99S[@]}")"
ROWS="$("$SERVICE" reports --db "$WORK/bench.db" | wc -l)"

echo
printf 'time queries:   %10s /s (target >= 20000: %s)  p99 %s ms (target <= 10: %s)\n' \
  "$TIME_RATE" "$(verdict "$TIME_RATE" 20000 '>=')" "$TIME_P99" "$(verdict "$TIME_P99" 10 '<=')"
printf 'stored reports: %10s /s (target >= 2000: %s)   p99 %s ms; %s rows stored\n' \
  "$REPORT_RATE" "$(verdict "$REPORT_RATE" 2000 '>=')" "$REPORT_P99" "$((ROWS - ROWS_BEFORE))"
