# Sourced by the server's scripts: a throw-away PostgreSQL 15 in a folder of its own (a
# Unix socket there, no network port), as the server's tests start one.
#   zubal_pg_start DIR   starts it; prints the libpq conninfo of a fresh database "zubal"
#   zubal_pg_stop DIR    stops it (the caller removes DIR)
zubal_pg_bin=/usr/lib/postgresql/15/bin

zubal_pg_as() {
  # PostgreSQL refuses to run as root: as root the cluster belongs to `postgres`.
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

zubal_pg_start() {
  local dir=$1
  [ -x "$zubal_pg_bin/initdb" ] || { echo "postgresql-15 is not installed" >&2; return 1; }
  mkdir -p "$dir" || return 1
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$dir" || return 1
    # The user postgres must reach the folder through the caller's (mktemp's are 0700).
    chmod go+x "$(dirname "$dir")" || return 1
  fi
  zubal_pg_as "$zubal_pg_bin/initdb" -D "$dir/data" -A trust -U zubal --no-sync -E UTF8 \
    --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
  zubal_pg_as "$zubal_pg_bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
    -o "-k $dir -c listen_addresses='' -c max_connections=200" start >/dev/null || return 1
  "$zubal_pg_bin/createdb" -h "$dir" -U zubal zubal || return 1
  echo "host=$dir user=zubal dbname=zubal"
}

zubal_pg_stop() {
  zubal_pg_as "$zubal_pg_bin/pg_ctl" -D "$1/data" -m fast -w stop >/dev/null 2>&1 || true
}
