#!/usr/bin/env bash
# Takes the picture of the workbench in docs/workbench.png: builds zubal if needed,
# starts it under Xvfb with an example program and its room, steps the program a few
# statements (the arrow shows the statement that runs next) and grabs the screen.
#   scripts/screenshot.sh [build folder] [output.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs/workbench.png}"
example="$root/examples/04_ak_tehly.zpp"

if [ ! -x "$build/bin/zubal" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target zubal -j2
fi

# The window keeps its settings beside the executable. The picture is taken with the
# default layout and without the tips dialog at start, whatever an earlier session saved.
ini="$build/bin/zubal.ini"
if [ -e "$ini" ]; then
  mv "$ini" "$ini.screenshot-saved"
  trap 'mv -f "$ini.screenshot-saved" "$ini"' EXIT
else
  trap 'rm -f "$ini"' EXIT
fi
printf '[Tips]\r\nShowTips=FALSE\r\n' > "$ini"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1/bin/zubal" --show-steps 6 "$2" &
  pid=$!
  sleep 8
  import -window root "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' _ "$build" "$example" "$out"
echo "$out"
