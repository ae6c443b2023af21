#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing.
# Quiet when everything is already there; uses sudo when not run as root.
# Packages named as arguments are installed too (tools only some scripts need).
set -euo pipefail

packages=(
  g++ make cmake pkg-config clang-format clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqscintilla2-qt6-dev libgl-dev
  qt6-translations-l10n qt6-svg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick poppler-utils
  fonts-liberation fonts-dejavu-core
  chromium emscripten googletest libzip-dev
  libboost1.81-dev libboost-json1.81-dev libsodium-dev libsqlite3-dev libpq-dev postgresql-15
  "$@"
)
# The web edition's bundler and browser tests need node and npm; a newer node already on
# the machine is used as it is.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
