#!/usr/bin/env bash
# Builds the web workbench (the core in WebAssembly and the page) into web/dist and
# serves it on http://127.0.0.1:8080/ for trying. Usage: scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ -f scripts/build-web-core.sh ]; then bash scripts/build-web-core.sh; fi
source scripts/npm-common.sh
zubal_npm_packages web
cd web
node app/build.mjs
exec node tools/serve.mjs dist "${1:-8080}"
