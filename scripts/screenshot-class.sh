#!/usr/bin/env bash
# Takes the pictures of the desktop's class menu in docs/: the join form
# (docs/desktop-class-join.png), the class's tasks after a program was handed in
# (docs/desktop-class-tasks.png) and the server's verdict beside the local check
# (docs/desktop-class-verdict.png). They come from the class menu's own tests, run against
# a real zubal-server in an X server of their own (Xvfb).
#   scripts/screenshot-class.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
source "$root/scripts/screenshot-common.sh"

screenshot_build "$build" workbench_tests zubal-server

ZUBAL_SCREENSHOTS="$root/docs" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/bin/workbench_tests" --gtest_filter='DesktopClass.JoinOpen*'
ls -l "$root"/docs/desktop-class-*.png
