#!/usr/bin/env bash
# Loopback load test of petek-record-server with wrk: updates per second and p50/p99 latency at
# 64 connections, SQLite and PostgreSQL, returning players (credential cache warm) and cold
# logins (Argon2id on every update). Starts its own throw-away PostgreSQL cluster.
#
#   bench/server/run.sh               the four main cases
#   bench/server/run.sh scale         returning players with the server on 1, 2, 4, 8 cores
#   bench/server/run.sh instances     one and two server instances on one PostgreSQL
#
# Settings through the environment: DURATION (seconds, 10), CONNECTIONS (64), PLAYERS (1024),
# BUILD (build/bench), WRK_CPUS (cores for wrk, default the upper half of the machine),
# SERVER_ARGS (more options for every server started, e.g. a higher
# --max-connections-per-address: wrk's connections all come from one address, which the
# server caps at 128 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."

mode=${1:-main}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
players=${PLAYERS:-1024}
build=${BUILD:-build/bench}
cores=$(nproc)
# The machine split in three so that no two of them take each other's cores: the server, then
# PostgreSQL, then wrk.
server_top=$((cores * 2 / 5 - 1))
pg_cpus=$((server_top + 1))-$((cores * 2 / 3 - 1))
wrk_cpus=${WRK_CPUS:-$((cores * 2 / 3))-$((cores - 1))}
if [ "$cores" -lt 6 ]; then # too few to split: everyone shares
  server_top=$((cores - 1)) pg_cpus=0-$((cores - 1)) wrk_cpus=${WRK_CPUS:-0-$((cores - 1))}
fi
wrk_threads=4
script_dir=bench/server

command -v wrk >/dev/null || { echo "wrk is missing: tools/deps.sh installs it" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPETEK_BUILD_SDL=OFF \
  -DPETEK_BUILD_TESTS=OFF -DPETEK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target petek-record-server | grep -E "error|FAILED" && exit 1 || true
server_bin=$build/server/petek-record-server

work=$(mktemp -d)
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then chown postgres "$work"; as_pg=(runuser -u postgres --); fi
pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
servers=()

cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/data" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"${as_pg[@]}" "$pg_bin/initdb" -D "$work/data" -U postgres --auth=trust -E UTF8 \
  --locale=C.UTF-8 >/dev/null
taskset -c "$pg_cpus" "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/data" -l "$work/pg.log" -w -o \
  "-p $pg_port -k $work -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null
# Called in $(...), so the names come from the clock rather than a counter.
fresh_pg() {
  local name=bench$(date +%s%N)
  "$pg_bin/psql" -q -h 127.0.0.1 -p "$pg_port" -U postgres -c "CREATE DATABASE $name" >/dev/null
  echo "postgresql://postgres@127.0.0.1:$pg_port/$name"
}
fresh_sqlite() { echo "sqlite:$work/bench$(date +%s%N).sqlite3"; }

# start_server CPUS DB ARGS...: starts an instance; sets $port and $pid.
start_server() {
  local cpus=$1 db=$2
  shift 2
  local out=$work/server$RANDOM.out
  # shellcheck disable=SC2086 # SERVER_ARGS is a list of words
  taskset -c "$cpus" "$server_bin" --listen 127.0.0.1:0 --db "$db" --access-log none "$@" ${SERVER_ARGS:-} \
    >"$out" 2>"$out.err" &
  pid=$!
  servers+=("$pid")
  for _ in $(seq 100); do
    grep -q listening "$out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$out")
  [ -n "$port" ] || { cat "$out.err" >&2; exit 1; }
}

stop_server() {
  kill -TERM "$1"
  wait "$1" 2>/dev/null || true
}

url() { echo "http://127.0.0.1:$1/Tarvino/Database_Operation.php"; }

register() { # PORT PREFIX
  local marks=$work/marks$RANDOM
  mkdir -p "$marks"
  taskset -c "$wrk_cpus" wrk -t 8 -c 8 -d 600s -s "$script_dir/register.lua" "$(url "$1")" -- \
    "$players" 8 "$2" "$marks" >"$marks/out" &
  local wrk_pid=$!
  while [ "$(ls "$marks" | grep -c registered-)" -lt 8 ]; do sleep 0.2; done
  kill -INT "$wrk_pid"
  wait "$wrk_pid" || true
  grep registered "$marks/out"
}

load() { # PORT PREFIX CONNECTIONS
  taskset -c "$wrk_cpus" wrk -t "$wrk_threads" -c "$3" -d "${duration}s" --timeout 10s \
    -s "$script_dir/update.lua" "$(url "$1")" -- "$players" "$wrk_threads" "$2" | grep RESULT
}

peak_rss() { awk '/VmHWM/ {printf "%.0f MiB", $2 / 1024}' "/proc/$1/status"; }

# run_case LABEL CPUS DB SERVER-ARGS...
run_case() {
  local label=$1 cpus=$2 db=$3
  shift 3
  start_server "$cpus" "$db" "$@"
  register "$port" oyuncu >/dev/null
  echo "$label: $(load "$port" oyuncu "$connections" | sed 's/^RESULT //') peak_rss=$(peak_rss "$pid")"
  stop_server "$pid"
}

server_cpus="0-$server_top"
echo "machine: $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs));" \
  "PostgreSQL on cores $pg_cpus, wrk on $wrk_cpus; $connections connections, ${duration}s," \
  "$players players"

case $mode in
main)
  echo "server on cores $server_cpus"
  run_case "sqlite   returning" "$server_cpus" "$(fresh_sqlite)"
  run_case "postgres returning" "$server_cpus" "$(fresh_pg)"
  run_case "sqlite   cold     " "$server_cpus" "$(fresh_sqlite)" --credential-cache-seconds 0
  run_case "postgres cold     " "$server_cpus" "$(fresh_pg)" --credential-cache-seconds 0
  ;;
scale)
  for n in 1 2 4 $((server_top + 1)); do
    run_case "sqlite   returning, $n cores" "0-$((n - 1))" "$(fresh_sqlite)" --threads "$n"
    run_case "postgres returning, $n cores" "0-$((n - 1))" "$(fresh_pg)" --threads "$n"
  done
  ;;
instances)
  half=$(((server_top + 1) / 2))
  db=$(fresh_pg)
  run_case "postgres, 1 instance on $half cores" "0-$((half - 1))" "$db" --threads "$half"
  db=$(fresh_pg)
  # Half the pool each, so that PostgreSQL serves as many connections as for one instance.
  start_server "0-$((half - 1))" "$db" --threads "$half" --db-connections 8
  port_a=$port pid_a=$pid
  start_server "$half-$((2 * half - 1))" "$db" --threads "$half" --db-connections 8
  port_b=$port pid_b=$pid
  register "$port_a" birinci >/dev/null
  register "$port_b" ikinci >/dev/null
  load "$port_a" birinci $((connections / 2)) >"$work/a.txt" &
  load_a=$!
  load "$port_b" ikinci $((connections / 2)) >"$work/b.txt" &
  load_b=$!
  wait "$load_a" "$load_b"
  echo "postgres, 2 instances on $half cores each, 8 database connections each:"
  echo "  instance A: $(sed 's/^RESULT //' "$work/a.txt")"
  echo "  instance B: $(sed 's/^RESULT //' "$work/b.txt")"
  stop_server "$pid_a"
  stop_server "$pid_b"
  ;;
*)
  echo "unknown mode $mode (main, scale, instances)" >&2
  exit 2
  ;;
esac
