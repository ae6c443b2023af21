#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a normal
# build (all layers, the workbench offscreen) and once with AddressSanitizer and
# UndefinedBehaviorSanitizer (the headless layers); then each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBAL_SANITIZE=OFF \
  -DZUBAL_WITH_WORKBENCH=ON -DZUBAL_WITH_BENCHMARKS=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZUBAL_SANITIZE=ON \
  -DZUBAL_WITH_WORKBENCH=OFF -DZUBAL_WITH_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The web core: built with emscripten, its tests under node, its runner against the native
# one (needs build/bin/zubal-run from above).
bash scripts/test-web-core.sh

# The web workbench in headless chromium (needs build/bin/zubal-run from above).
bash scripts/test-web.sh

# The fuzz targets on their seeds, about 30 s each: a new crash on a known input shows here.
bash scripts/fuzz.sh 30
