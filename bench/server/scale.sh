#!/usr/bin/env bash
# Figures for running kart-service past one machine, all in one sitting so that they compare
# as ratios:
#   1. time queries/s through nginx (deploy/'s configuration) with one and with three
#      instances, each instance on a core of its own;
#   2. stored reports/s and p99 with 1, 4 and 64 concurrent reporters, on SQLite and on
#      PostgreSQL (a throwaway durable cluster: fsync on), straight to one instance;
#   3. one instance's direct time query rate against nginx's static-file rate on the same
#      two cores.
# Each figure is the median of RUNS runs of DURATION under wrk.
#
# Usage: bench/server/scale.sh BUILD_DIR
# Env:   RUNS (3) DURATION (5s) CONNECTIONS (64) WRK_CPUS (11-14) NGINX_CPUS (3-10, one worker
#        each) PG_CPUS (2-3) PARTS (123: which of the three to run) REPORT_THREADS (the
#        service's default)
# The instances use cpus 0-2. nginx proxying costs more CPU per request than an instance, so
# for the first figure nginx gets more cores than the instances; the third puts both on 0-1.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1/kart-service" ]; then
  echo "usage: $0 BUILD_DIR   (BUILD_DIR/kart-service must exist)" >&2
  exit 2
fi
for tool in wrk taskset nginx gzip; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (tools/deps.sh installs it)" >&2; exit 2; }
done
PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[ -x "$PG_BIN/initdb" ] || { echo "$0: needs PostgreSQL's server (tools/deps.sh installs it)" >&2; exit 2; }

SERVICE="$(cd "$1" && pwd)/kart-service"
HERE="$(cd "$(dirname "$0")" && pwd)"
DEPLOY="$HERE/../../deploy"
RUNS="${RUNS:-3}"
DURATION="${DURATION:-5s}"
CONNECTIONS="${CONNECTIONS:-64}"
WRK_CPUS="${WRK_CPUS:-11-14}"
NGINX_CPUS="${NGINX_CPUS:-3-10}"
PG_CPUS="${PG_CPUS:-2-3}"
PARTS="${PARTS:-123}"
# The number of cpus in a taskset list such as 4-9 or 0,2,5-6.
cpu_count() { awk -v l="$1" 'BEGIN { n = split(l, p, ","); c = 0
  for (i = 1; i <= n; i++) { if (split(p[i], r, "-") == 2) c += r[2] - r[1] + 1; else c++ } print c }'; }
NGINX_WORKERS="$(cpu_count "$NGINX_CPUS")"

WORK="$(mktemp -d)"
chmod 755 "$WORK"
PIDS=()
OWNER=""
[ "$(id -u)" -eq 0 ] && OWNER="postgres"
as_owner() { if [ -n "$OWNER" ]; then runuser -u "$OWNER" -- "$@"; else "$@"; fi; }
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -d "$WORK/pg/data" ] && as_owner "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# start_service CPUS NAME ARGS... : starts an instance and sets PORT.
start_service() {
  local cpus="$1" name="$2"
  shift 2
  taskset -c "$cpus" "$SERVICE" "$@" >"$WORK/$name.out" 2>"$WORK/$name.log" &
  PIDS+=($!)
  PORT=""
  for _ in $(seq 100); do
    PORT="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$WORK/$name.out")"
    [ -n "$PORT" ] && return 0
    sleep 0.1
  done
  echo "$0: kart-service $name did not start" >&2
  cat "$WORK/$name.log" >&2
  exit 1
}
stop_all() {
  local pid
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  PIDS=()
}

# start_nginx WORKERS CPUS UPSTREAM_PORTS... : deploy/'s configuration on a free port; sets NGINX_PORT.
start_nginx() {
  local workers="$1" cpus="$2" p="$WORK/nginx" i=1 port
  shift 2
  rm -rf "$p"
  mkdir -p "$p/tmp" "$WORK/site"
  printf '%s' "1767000000" >"$WORK/site/now.txt"
  echo "<!doctype html><title>Kart</title>" >"$WORK/site/index.html"
  NGINX_PORT="$(free_port)"
  sed -e "s#/srv/kart/site#$WORK/site#" -e "s#listen 80;#listen 127.0.0.1:$NGINX_PORT reuseport;#" -e '/listen \[::\]:80;/d' \
    "$DEPLOY/nginx/kart-site.conf" >"$p/kart-site.conf"
  { echo "upstream kart_service {"
    echo "    hash \$binary_remote_addr consistent;"
    for port in "$@"; do echo "    server 127.0.0.1:$port;"; done
    sed -n '/keepalive/p' "$DEPLOY/nginx/kart-upstream.conf"
    echo "}"; } >"$p/kart-upstream.conf"
  cat >"$p/nginx.conf" <<CONF
$( [ "$(id -u)" -eq 0 ] && echo "user nobody nogroup;" )
worker_processes $workers;
pid $p/nginx.pid;
error_log $p/error.log warn;
events { worker_connections 4096; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  client_body_temp_path $p/tmp/body; proxy_temp_path $p/tmp/proxy; fastcgi_temp_path $p/tmp/f;
  uwsgi_temp_path $p/tmp/u; scgi_temp_path $p/tmp/s;
  include $p/kart-upstream.conf;
  include $p/kart-site.conf;
}
CONF
  chmod -R a+rX "$WORK"
  taskset -c "$cpus" nginx -p "$p" -c nginx.conf -g 'daemon off;' 2>"$p/stderr" &
  PIDS+=($!)
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$NGINX_PORT") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "$0: nginx did not start" >&2
  cat "$p/error.log" "$p/stderr" >&2
  exit 1
}

to_ms() {
  awk -v v="$1" 'BEGIN {
    n = v + 0
    if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n += 0; else if (v ~ /s$/) n *= 1000
    printf "%.2f", n }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

# CPU time (clock ticks) used so far by the given processes and their children's threads.
cpu_ticks() {
  local pid total=0 t
  for pid in "$@"; do
    for t in $pid $(pgrep -P "$pid" 2>/dev/null); do
      total=$((total + $(awk '{ print $14 + $15 }' "/proc/$t/stat" 2>/dev/null || echo 0)))
    done
  done
  echo "$total"
}

# measure URL SCRIPT|- CONNECTIONS : sets RATE and P99 (medians) and REQUESTS (all runs).
measure() {
  local url="$1" script="$2" connections="$3" threads out rate p99 bad rates=() p99s=()
  REQUESTS=0
  threads=$(( connections < 4 ? connections : 4 ))
  for run in $(seq "$RUNS"); do
    if [ "$script" = "-" ]; then
      out="$(taskset -c "$WRK_CPUS" wrk -t"$threads" -c"$connections" -d"$DURATION" --latency "$url")"
    else
      out="$(taskset -c "$WRK_CPUS" wrk -t"$threads" -c"$connections" -d"$DURATION" --latency -s "$HERE/$script" "$url")"
    fi
    rate="$(awk '/^Requests\/sec:/ { print $2 }' <<<"$out")"
    p99="$(to_ms "$(awk '$1 == "99%" { print $2 }' <<<"$out")")"
    bad="$(awk '/Non-2xx/ { print $NF }' <<<"$out")"
    REQUESTS=$((REQUESTS + $(awk '/requests in/ { print $1 }' <<<"$out")))
    [ -n "$bad" ] && echo "    run $run: $bad non-2xx answers" >&2
    echo "    $url ${script} c$connections run $run: ${rate}/s, p99 ${p99} ms" >&2
    rates+=("$rate")
    p99s+=("$p99")
  done
  RATE="$(median "${rates[@]}")"
  P99="$(median "${p99s[@]}")"
}

echo "wrk on cpus $WRK_CPUS, nginx on $NGINX_CPUS, PostgreSQL on $PG_CPUS; $RUNS x $DURATION" >&2

NGINX_ONE=0 NGINX_ONE_P99=0 NGINX_THREE=0 NGINX_THREE_P99=0 DIRECT=0 DIRECT_P99=0 STATIC=0 STATIC_P99=0
declare -A REPORT_RATE REPORT_P99
for key in sqlite1 sqlite4 sqlite64 postgresql1 postgresql4 postgresql64; do REPORT_RATE[$key]=0; REPORT_P99[$key]=0; done

# 1. Through nginx: one instance on core 0, then three on cores 0, 1 and 2.
if [[ "$PARTS" == *1* ]]; then
echo "1. time queries through nginx ($NGINX_WORKERS workers)" >&2
start_service 0 one --listen 127.0.0.1:0 --db "$WORK/one.db" --loops 1 --trust-proxy 127.0.0.1
INSTANCE_PID="${PIDS[0]}"
start_nginx "$NGINX_WORKERS" "$NGINX_CPUS" "$PORT"
NGINX_PID="${PIDS[1]}"
before_service="$(cpu_ticks "$INSTANCE_PID")"; before_nginx="$(cpu_ticks "$NGINX_PID")"
measure "http://127.0.0.1:$NGINX_PORT/" time.lua "$CONNECTIONS"
NGINX_ONE="$RATE"; NGINX_ONE_P99="$P99"
# CPU per request, which the machine's other load hardly changes: who limits the rate.
TICK_US=$((1000000 / $(getconf CLK_TCK)))
SERVICE_US="$(awk -v t=$(( $(cpu_ticks "$INSTANCE_PID") - before_service )) -v r="$REQUESTS" -v u=$TICK_US 'BEGIN { printf "%.1f", t * u / r }')"
NGINX_US="$(awk -v t=$(( $(cpu_ticks "$NGINX_PID") - before_nginx )) -v r="$REQUESTS" -v u=$TICK_US 'BEGIN { printf "%.1f", t * u / r }')"
stop_all
ports=()
for i in 0 1 2; do
  start_service "$i" "three$i" --listen 127.0.0.1:0 --db "$WORK/three$i.db" --loops 1 --trust-proxy 127.0.0.1
  ports+=("$PORT")
done
start_nginx "$NGINX_WORKERS" "$NGINX_CPUS" "${ports[@]}"
# wrk's connections all come from 127.0.0.1, which hashes to one instance: time queries hold
# no state, so for this figure the instances take turns instead.
sed -i '/hash \$binary_remote_addr consistent;/d' "$WORK/nginx/kart-upstream.conf"
kill -HUP "$(cat "$WORK/nginx/nginx.pid")"; sleep 0.5
measure "http://127.0.0.1:$NGINX_PORT/" time.lua "$CONNECTIONS"
NGINX_THREE="$RATE"; NGINX_THREE_P99="$P99"
stop_all
fi

# 2. Reports straight to one instance on cores 0-1, SQLite then PostgreSQL.
if [[ "$PARTS" == *2* ]]; then
echo "2. stored reports" >&2
mkdir -p "$WORK/pg"
[ -n "$OWNER" ] && chown "$OWNER" "$WORK/pg"
echo "bench" >"$WORK/pg/pw"; [ -n "$OWNER" ] && chown "$OWNER" "$WORK/pg/pw"
as_owner "$PG_BIN/initdb" -D "$WORK/pg/data" -U kart --auth=scram-sha-256 --pwfile="$WORK/pg/pw" -E UTF8 --no-locale \
  >"$WORK/pg/initdb.log" 2>&1
PG_PORT="$(free_port)"
as_owner taskset -c "$PG_CPUS" "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/server.log" -w \
  -o "-p $PG_PORT -k $WORK/pg -c listen_addresses=127.0.0.1 -c max_connections=50" start >/dev/null
for store in sqlite postgresql; do
  if [ "$store" = sqlite ]; then db="$WORK/reports.db"; else db="postgresql://kart@127.0.0.1:$PG_PORT/postgres"; fi
  PGPASSWORD=bench start_service 0,1 "$store" --listen 127.0.0.1:0 --db "$db" --no-rate-limit ${REPORT_THREADS:+--threads "$REPORT_THREADS"}
  for c in 1 4 64; do
    measure "http://127.0.0.1:$PORT/" report.lua "$c"
    REPORT_RATE[$store$c]="$RATE"; REPORT_P99[$store$c]="$P99"
  done
  stop_all
done
fi

# 3. The same two cores: one instance's time queries, then nginx's static file.
if [[ "$PARTS" == *3* ]]; then
echo "3. one instance against nginx's static files" >&2
start_service 0,1 direct --listen 127.0.0.1:0 --db "$WORK/direct.db"
measure "http://127.0.0.1:$PORT/" time.lua "$CONNECTIONS"
DIRECT="$RATE"; DIRECT_P99="$P99"
stop_all
start_nginx 2 0,1 1
measure "http://127.0.0.1:$NGINX_PORT/now.txt" - "$CONNECTIONS"
STATIC="$RATE"; STATIC_P99="$P99"
stop_all
fi

echo
printf 'time queries through nginx: one instance %s/s (p99 %s ms), three %s/s (p99 %s ms): %sx (target >= 2.5)\n' \
  "$NGINX_ONE" "$NGINX_ONE_P99" "$NGINX_THREE" "$NGINX_THREE_P99" "$(ratio "$NGINX_THREE" "$NGINX_ONE")"
printf '  CPU per proxied time query: kart-service %s us, nginx %s us (%sx)\n' "${SERVICE_US:-0}" "${NGINX_US:-0}" \
  "$(ratio "${NGINX_US:-0}" "${SERVICE_US:-1}")"
for store in sqlite postgresql; do
  printf 'reports on %-10s  1: %8s/s p99 %6s ms   4: %8s/s p99 %6s ms   64: %8s/s p99 %6s ms   64/1: %sx\n' "$store" \
    "${REPORT_RATE[${store}1]}" "${REPORT_P99[${store}1]}" "${REPORT_RATE[${store}4]}" "${REPORT_P99[${store}4]}" \
    "${REPORT_RATE[${store}64]}" "${REPORT_P99[${store}64]}" "$(ratio "${REPORT_RATE[${store}64]}" "${REPORT_RATE[${store}1]}")"
done
printf 'one instance direct %s/s (p99 %s ms) vs nginx static %s/s (p99 %s ms): %sx (target >= 1)\n' \
  "$DIRECT" "$DIRECT_P99" "$STATIC" "$STATIC_P99" "$(ratio "$DIRECT" "$STATIC")"
