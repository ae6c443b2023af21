# shellcheck shell=bash
# Sourced by the screenshot scripts, not run by itself: builds what they take pictures
# with, and keeps zubal's own settings aside while they do.

# shellcheck source=scripts/cmake-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/cmake-common.sh"

# Removed when the script ends.
screenshot_cleanup=()
screenshot_ini=""
screenshot_ini_saved=false

screenshot_end() {
  if [ -n "$screenshot_ini" ]; then
    if $screenshot_ini_saved; then
      mv -f "$screenshot_ini.screenshot-saved" "$screenshot_ini"
    else
      rm -f "$screenshot_ini"
    fi
  fi
  if [ ${#screenshot_cleanup[@]} -gt 0 ]; then rm -rf "${screenshot_cleanup[@]}"; fi
}
trap screenshot_end EXIT

# screenshot_build BUILD TARGET...: builds the targets when BUILD/bin lacks one.
screenshot_build() {
  local build="$1" target
  shift
  for target in "$@"; do
    if [ ! -x "$build/bin/$target" ]; then
      zubal_configure "$build" RelWithDebInfo
      zubal_build "$build" 2 "$@"
      return
    fi
  done
}

# screenshot_settings BUILD FORMAT [ARGUMENT...]: zubal keeps its settings beside itself;
# the pictures are taken with printf FORMAT ARGUMENT... as its zubal.ini (default
# layout, no tips), whatever an earlier session saved there, which comes back when the
# script ends.
screenshot_settings() {
  if [ -z "$screenshot_ini" ]; then
    screenshot_ini="$1/bin/zubal.ini"
    if [ -e "$screenshot_ini" ]; then
      mv "$screenshot_ini" "$screenshot_ini.screenshot-saved"
      screenshot_ini_saved=true
    fi
  fi
  # shellcheck disable=SC2059 # the format is the callers' own text
  printf "$2" "${@:3}" > "$screenshot_ini"
}
