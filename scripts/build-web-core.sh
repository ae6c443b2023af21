#!/usr/bin/env bash
# Builds the web core (language/, world/ and execution/ in WebAssembly, with the JavaScript
# API of web/core/API.md) into build-wasm/web, with Debian's emscripten. With --tests it
# also builds the core's GoogleTest suites for node (build-wasm/bin/*_tests.js).
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten finds its JavaScript helpers (acorn) there when node is not Debian's.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
targets=(zubal-core-wasm)
if [ "${1:-}" = "--tests" ]; then
  targets+=(language_tests world_tests execution_tests)
fi
emcmake cmake -S web -B build-wasm -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-wasm -j"$(nproc)" --target "${targets[@]}"
