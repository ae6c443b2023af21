#!/usr/bin/env bash
# Pictures of what helps a pupil find a mistake, for the README:
#   docs/line-numbers.png  a program with a fault run with F9, its message double-clicked:
#                          the line numbers and the faulty line selected in the editor
#   docs/file-dialog.png   the open dialog (Ctrl+O) in Slovak
#   docs/help.png          the manual in the workbench's help window (F1): its list of
#                          error messages by a link, the message above found with Ctrl+F
# Builds zubal if needed and drives it under Xvfb with xdotool (no window manager: a
# click gives the window the keyboard).
#   scripts/screenshot-mistakes.sh [build folder] [docs folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
docs="$(cd "${2:-$root/docs}" && pwd)"
source "$root/scripts/screenshot-common.sh"

screenshot_build "$build" zubal
build="$(cd "$build" && pwd)"

# The square example with a word where the number of steps belongs (line 7).
work="$(mktemp -d)"
screenshot_cleanup+=("$work")
cp "$root/examples/02_opakuj_stvorec.zmm" "$work/stvorec.zmm"
sed 's/^    KROK\r$/    KROK(tri)\r/' "$root/examples/02_opakuj_stvorec.zpp" > "$work/stvorec.zpp"

screenshot_settings "$build" '[Tips]\r\nShowTips=FALSE\r\n'

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -e
  cd "$2"                                # the open dialog starts here
  "$1/bin/zubal" "$2/stvorec.zpp" &
  pid=$!
  sleep 5
  xdotool mousemove 300 120 click 1      # the editor takes the keys
  xdotool key F9
  sleep 2
  # The first message: the list stands right of the browser (185 pixels) at the top
  # of the bottom area (160 pixels high, above the status line).
  xdotool mousemove 420 626 click --repeat 2 --delay 120 1
  sleep 1
  import -window root "$3/line-numbers.png"
  xdotool key ctrl+o
  sleep 2
  import -window root "$3/file-dialog.png"
  xdotool key Escape
  sleep 1
  xdotool mousemove 300 300 click 1      # the keyboard back to the window
  xdotool key F1
  sleep 2
  # The window is centred on the screen; its link to the error messages.
  xdotool mousemove 358 499 click 1
  sleep 1
  xdotool key ctrl+f
  xdotool type --delay 60 "13"
  xdotool key Return
  sleep 1
  import -window root "$3/help.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' _ "$build" "$work" "$docs"
echo "$docs/line-numbers.png $docs/file-dialog.png $docs/help.png"
