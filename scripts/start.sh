#!/usr/bin/env bash
# Installs what is missing, builds the workbench and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-common.sh
bash scripts/install-deps.sh
zubal_configure build-app Release
zubal_build build-app "$(nproc)" zubal zubal-run
exec build-app/bin/zubal "$@"
