#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a normal
# build (all layers, the workbench offscreen) and once with AddressSanitizer and
# UndefinedBehaviorSanitizer (the headless layers); then each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-common.sh
bash scripts/install-deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

zubal_configure build RelWithDebInfo -DZUBAL_WITH_BENCHMARKS=ON
zubal_build build "$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

zubal_configure build-asan Debug -DZUBAL_SANITIZE=ON -DZUBAL_WITH_WORKBENCH=OFF
zubal_build build-asan "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The web core: built with emscripten, its tests under node, its runner against the native
# one (needs build/bin/zubal-run from above).
bash scripts/test-web-core.sh

# The web workbench in headless chromium (needs build/bin/zubal-run from above).
bash scripts/test-web.sh

# The fuzz targets on their seeds, about 30 s each: a new crash on a known input shows here.
bash scripts/fuzz.sh 30
