#!/usr/bin/env bash
# Installs what is missing, builds the workbench and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-app -DCMAKE_BUILD_TYPE=Release -DZUBAL_SANITIZE=OFF -DZUBAL_WITH_WORKBENCH=ON \
  -DZUBAL_WITH_BENCHMARKS=OFF >/dev/null
cmake --build build-app --target zubal zubal-run -j"$(nproc)"
exec build-app/bin/zubal "$@"
