#!/usr/bin/env bash
# Takes the pictures in docs/: the workbench (docs/workbench.png: zubal started under
# Xvfb with an example program and its room, stepped a few statements so the arrow shows
# the statement that runs next), going back in a run (docs/stepback.png: twenty steps,
# then five times Shift+F7, the timeline under the room), then the dialogs, the program browser and a printout
# (docs_pictures, under the same Xvfb; the printout's PDF becomes print.png).
#   scripts/screenshot.sh [build folder] [output.png]
# The dialogs' pictures go into the folder of output.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs/workbench.png}"
example="$root/examples/04_ak_tehly.zpp"

docs="$(dirname "$out")"
source "$root/scripts/screenshot-common.sh"

screenshot_build "$build" zubal docs_pictures
screenshot_settings "$build" '[Tips]\r\nShowTips=FALSE\r\n'

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1/bin/zubal" --show-steps 6 "$2" &
  pid=$!
  sleep 8
  import -window root "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' _ "$build" "$example" "$out"
echo "$out"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1/bin/zubal" --show-steps 20 "$2" &
  pid=$!
  sleep 10
  xdotool mousemove 300 120 click 1      # the window takes the keys
  for i in 1 2 3 4 5; do
    xdotool key shift+F7
    sleep 0.4
  done
  sleep 1
  import -window root "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' _ "$build" "$root/examples/02_opakuj_stvorec.zpp" "$docs/stepback.png"
echo "$docs/stepback.png"

xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb "$build/bin/docs_pictures" "$docs"
pdftoppm -r 100 -png -singlefile "$docs/print.pdf" "$docs/print"
rm -f "$docs/print.pdf"
ls "$docs"/*.png
