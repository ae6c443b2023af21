#!/usr/bin/env bash
# The web workbench's part of the tests: installs the npm packages from the lock file,
# builds the core and the page, and runs the end-to-end tests in headless chromium.
# The canvas test compares with build/bin/zubal-run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The core in WebAssembly (quick when it is built already).
if [ -f scripts/build-web-core.sh ]; then bash scripts/build-web-core.sh; fi
source scripts/npm-common.sh
zubal_npm_packages web
cd web
node app/build.mjs
# The page's plain modules, with node's own test runner.
node --test tests/unit/ tests/share_link.test.mjs
node --test --test-reporter=spec tests/e2e.mjs
# A whole lesson against the real class server (build/bin/zubal-server).
node --test --test-reporter=spec tests/lesson.mjs
# A pupil's draft on the same server, back on another computer.
node --test --test-reporter=spec tests/lesson_drafts.mjs
# A full class of 30 × 15 on a projector's screen, and a submission run step by step.
node --test --test-reporter=spec tests/lesson_grid.mjs
# A task made in the page, uploaded to the same real server.
node --test --test-reporter=spec tests/new_task_server.mjs
