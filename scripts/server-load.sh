#!/usr/bin/env bash
# Load benchmark of zubal-server (a script, not a test): a server on a free port of
# 127.0.0.1 with a fresh data folder, 30 classes × 30 pupils each handing in a typical
# program every 10 s for 60 s while 30 teachers follow their live events, then a burst for
# checks per second at saturation. Prints latencies, throughput and the server's memory.
# Bounded: everything ends within 10 minutes.
# Usage: scripts/server-load.sh [--postgres] [CLASSES PUPILS SECONDS INTERVAL BURST]
# --postgres: the server on a throw-away PostgreSQL 15 that the script starts and stops
# itself (durable commits, as the embedded database's); else the embedded SQLite.
set -euo pipefail
cd "$(dirname "$0")/.."
postgres=
if [ "${1:-}" = --postgres ]; then postgres=1; shift; fi
classes=${1:-30} pupils=${2:-30} seconds=${3:-60} interval=${4:-10} burst=${5:-3000}
server=build/bin/zubal-server
[ -x "$server" ] || cmake --build build --target zubal-server -j"$(nproc)"
data=$(mktemp -d)
. scripts/server-postgres.sh
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; wait 2>/dev/null || true
  [ -z "$postgres" ] || zubal_pg_stop "$data/pg"; rm -rf "$data"' EXIT
database=()
if [ -n "$postgres" ]; then database=(--database "$(zubal_pg_start "$data/pg")"); fi
printf 'zataz-heslo\n' > "$data/password"
"$server" teacher add zataz --data "$data/db" "${database[@]}" --password-file "$data/password" >/dev/null
"$server" --data "$data/db" "${database[@]}" --host 127.0.0.1 --port 0 --web "$data/none" >"$data/out" 2>"$data/log" &
pid=$!
for _ in $(seq 100); do grep -q '127.0.0.1:' "$data/out" && break; sleep 0.1; done
port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$data/out")
# The task: example 01 with a third room (its first once more).
ZUBAL_TASK_JSON=$(python3 - <<'PY'
import base64, json, os
d = 'examples/ulohy/'
zul = open(d + '01_k_stene.zul', 'rb').read() + b'[Miestnost3]\r\nStart=01_k_stene1.zmm\r\nCiel=01_k_stene1.ciel.zmm\r\n'
files = [{'name': '01_k_stene.zul', 'data': base64.b64encode(zul).decode()}]
for n in sorted(os.listdir(d)):
    if n.startswith('01_k_stene') and n.endswith('.zmm'):
        files.append({'name': n, 'data': base64.b64encode(open(d + n, 'rb').read()).decode()})
print(json.dumps({'files': files}))
PY
)
export ZUBAL_TASK_JSON
status=0
timeout 540 node --experimental-websocket --no-warnings scripts/server-load.mjs \
  "$port" "$classes" "$pupils" "$seconds" "$interval" "$burst" || status=$?
echo "server memory: $(grep -E 'VmHWM' /proc/$pid/status | tr -s ' ')"
if [ -n "$postgres" ]; then
  # The database's own processes (the postmaster and its children), resident now; shared
  # buffers count in each process that touched them, so this is an upper bound.
  pm=$(head -1 "$data/pg/data/postmaster.pid")
  echo "PostgreSQL memory: $( (ps -p "$pm" -o rss=; ps --ppid "$pm" -o rss=) |
    awk '{s+=$1} END {print int(s/1024) " MB resident (upper bound)"}')"
fi
storage=SQLite
[ -z "$postgres" ] || storage="PostgreSQL 15"
echo "cores: $(nproc), check workers: one per core, storage: $storage"
exit $status
