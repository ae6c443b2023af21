#!/usr/bin/env bash
# Installs what is missing, builds the workbench and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZUBAL_WITH_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/bin/zubal ]; then
  exec build/bin/zubal "$@"
fi
# Until the workbench exists, the headless runner is what there is to start.
exec build/bin/zubal-run --help
