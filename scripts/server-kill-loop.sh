#!/usr/bin/env bash
# The kill -9 fault of zubal-server as a long loop (a script, not a test): ROUNDS times
# (default 50) the server is killed with SIGKILL in the middle of a burst of submissions and
# started again; then every answered submission must be stored with one right verdict.
# Prints the counts of sent, answered, stored and checked submissions; exits 1 on a loss.
# Usage: scripts/server-kill-loop.sh [ROUNDS] [--postgres]  (--postgres: on a throw-away
# PostgreSQL 15 that the script starts and stops itself; else the embedded SQLite)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=50 postgres=
for a in "$@"; do
  case $a in
    --postgres) postgres=1 ;;
    *) rounds=$a ;;
  esac
done
server=build/bin/zubal-server
[ -x "$server" ] || cmake --build build --target zubal-server -j"$(nproc)"
work=$(mktemp -d)
database=
. scripts/server-postgres.sh
trap '[ -z "$postgres" ] || zubal_pg_stop "$work/pg"; rm -rf "$work"' EXIT
if [ -n "$postgres" ]; then database=$(zubal_pg_start "$work/pg"); fi
timeout 1800 node scripts/server-kill-loop.mjs "$server" "$work/data" "$rounds" "$database"
