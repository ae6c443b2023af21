#!/usr/bin/env bash
# Takes the pictures of tasks in docs/: the workbench after a failed check
# (docs/task-check.png) and the class report of zubal-run --task (docs/task-report.png).
#   scripts/screenshot_task.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
task="$root/examples/ulohy/03_schody.zul"
class="$(mktemp -d)"
source "$root/scripts/screenshot-common.sh"
screenshot_cleanup+=("$class")

screenshot_build "$build" zubal zubal-run

crlf() { printf '%s\r\n' "$@"; }
# A small class: one solution, a staircase one step short, a row of single bricks, a
# recursion without end and a program that does not compile.
crlf "{ Janko }" POLOZ KROK "OPAKUJ 2 KRAT POLOZ *OPAKUJ" KROK "OPAKUJ 3 KRAT POLOZ *OPAKUJ" \
  KROK "OPAKUJ 4 KRAT POLOZ *OPAKUJ" > "$class/janko.zpp"
crlf "{ Marienka }" POLOZ KROK "OPAKUJ 2 KRAT POLOZ *OPAKUJ" KROK "OPAKUJ 2 KRAT POLOZ *OPAKUJ" \
  KROK "OPAKUJ 4 KRAT POLOZ *OPAKUJ" > "$class/marienka.zpp"
crlf "{ Peter }" "KYM JE VOLNO ROB" "  POLOZ" "  KROK" "*KYM" > "$class/peter.zpp"
crlf "{ Zuzka }" "PRIKAZ SCHOD" "  POLOZ" "  SCHOD" "*PRIKAZ" SCHOD > "$class/zuzka.zpp"
crlf "{ Jozko }" "POLOZ KROK" "OPAKUJ KRAT POLOZ" > "$class/jozko.zpp"

# From the class's folder, so that the report names the pupils' files as a teacher would.
(cd "$class" && "$build/bin/zubal-run" --task "$task" --report trieda.html -- *.zpp) || true
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,1250 \
  --screenshot="$root/docs/task-report.png" "file://$class/trieda.html" 2>/dev/null
echo "$root/docs/task-report.png"

# The workbench picture: the task "Obvod" and a program that forgets the last side.
crlf "{ Tri strany }" "OPAKUJ 3 KRAT" "  KYM JE VOLNO ROB" "    OZNAC" "    KROK" "  *KYM" \
  "  VLAVO" "*OPAKUJ" > "$class/tri_strany.zpp"

screenshot_settings "$build" '[Tips]\r\nShowTips=FALSE\r\n'

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1/bin/zubal" --task "$2" "$3" &
  pid=$!
  sleep 6
  # No window manager: a click gives the window the focus, then F10 checks.
  xdotool mousemove 200 200 click 1
  sleep 1
  xdotool key F10
  sleep 3
  import -window root "$4"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' _ "$build" "$root/examples/ulohy/02_obvod.zul" "$class/tri_strany.zpp" \
  "$root/docs/task-check.png"
echo "$root/docs/task-check.png"
