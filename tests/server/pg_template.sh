#!/bin/sh
# One PostgreSQL cluster made per ctest run (a fixture of the PostgreSQL tests): each test
# process copies its folder instead of running initdb itself.
#   pg_template.sh make DIR | remove DIR
set -e
bin=/usr/lib/postgresql/15/bin
dir=$2
as=""
[ "$(id -u)" = 0 ] && as="runuser -u postgres --"
case $1 in
  make)
    rm -rf "$dir"
    mkdir -p "$dir"
    [ -z "$as" ] || chown postgres "$dir"
    $as "$bin/initdb" -D "$dir/data" -A trust -U zubal --no-sync -E UTF8 --locale=C \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
    ;;
  remove)
    rm -rf "$dir"
    ;;
  *)
    echo "usage: pg_template.sh make|remove DIR" >&2
    exit 2
    ;;
esac
