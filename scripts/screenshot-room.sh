#!/usr/bin/env bash
# Pictures of the room view for the README, each taken from the workbench under Xvfb:
#   docs/room-tiny.png   a room of 1 x 1 x 1 squares, three times enlarged: the robot
#                        whole, nothing cut off at the picture's edges
#   docs/room-zoom.png   an example's room enlarged with Ctrl + mouse wheel over a square
#   docs/room-mouse.png  a room built with the mouse (bricks, a mark) and the square under
#                        the mouse described in the status line
# Builds zubal if needed and drives it with xdotool (no window manager: a click gives
# the window the keyboard). The coordinates are those of the default layout on a
# 1280 x 800 screen.
#   scripts/screenshot-room.sh [build folder] [docs folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
docs="$(cd "${2:-$root/docs}" && pwd)"
source "$root/scripts/screenshot-common.sh"

screenshot_build "$build" zubal
build="$(cd "$build" && pwd)"

work="$(mktemp -d)"
screenshot_cleanup+=("$work")
# The smallest room; an empty 5 x 5 x 4 room with the robot on square (2, 4).
printf '1 1 1 0 0 nic false ' > "$work/maly.zmm"
{
  printf '5 5 4 1 3 '
  for _ in $(seq 25); do printf 'nic nic nic nic false '; done
} > "$work/stavba.zmm"

# Default layout, no tips dialog and the zoom each picture wants.
settings() { screenshot_settings "$build" '[Tips]\r\nShowTips=FALSE\r\n[Zubal]\r\nZoom=%s\r\n' "$1"; }

# Runs zubal with its arguments under a fresh Xvfb, then the given xdotool steps.
shoot() {
  local steps="$1"
  shift
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -e
    steps="$1"; shift
    "$@" &
    pid=$!
    sleep 5
    eval "$steps"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  ' _ "$steps" "$@"
}

# The room view lies right of the editor: from x 453 to 1265, y 18 to 572.
settings 3
shoot "import -window root -crop 812x554+453+18 +repage '$docs/room-tiny.png'" \
  "$build/bin/zubal" "$work/maly.zmm"

# The fourth example at its own size, then two notches of Ctrl + wheel over the robot.
settings 1
shoot "
  xdotool mousemove 860 330 click 1
  xdotool keydown ctrl click 4 sleep 0.5 click 4 keyup ctrl
  sleep 1
  import -window root '$docs/room-zoom.png'" \
  "$build/bin/zubal" "$root/examples/04_ak_tehly.zpp"

# Twice enlarged, the room's back-left floor corner lies at (787, 327); a square is
# 57.6 pixels across and its rows 38.4 pixels apart, each shifted 28.8 to the left.
settings 2
centre() { # square x, y, level -> screen x y of the middle of its top
  python3 -c "x, y, z = $1, $2, $3; print(round(787 + 57.6 * (x + .5) - 28.8 * (y + .5)), round(327 + 38.4 * (y + .5) - 25 * z))"
}
shoot "
  xdotool mousemove $(centre 3 1 0) click 1  # the first click only gives the room the keys
  sleep 0.6
  xdotool mousemove $(centre 3 1 0) click --repeat 2 --delay 300 1
  xdotool mousemove $(centre 3 1 0) keydown shift click 1 keyup shift
  xdotool mousemove $(centre 1 0 0) click --repeat 3 --delay 300 1
  xdotool mousemove $(centre 4 3 0) click 1
  xdotool mousemove $(centre 0 4 0) click 1
  xdotool mousemove $(centre 3 3 0) click 1 click 3
  sleep 0.5
  xdotool mousemove $(centre 3 1 2)
  sleep 1
  import -window root '$docs/room-mouse.png'" \
  "$build/bin/zubal" "$work/stavba.zmm"
echo "$docs/room-tiny.png $docs/room-zoom.png $docs/room-mouse.png"
