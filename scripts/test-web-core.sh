#!/usr/bin/env bash
# The web core's tests: the core's GoogleTest suites as WebAssembly under node (the
# execution suite both ways: inside CompileAndRun and in slices), web/zubal-run.mjs against
# the native zubal-run on the runner's data, and both runners on generated programs.
# Needs build/bin/zubal-run (the normal build of scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web-core.sh --tests
for suite in language world execution; do
  echo "web core: ${suite}_tests under node"
  node build-wasm/bin/${suite}_tests.js --gtest_brief=1
done
echo "web core: execution_tests under node, driven in slices"
node build-wasm/bin/execution_tests.js --sliced --gtest_brief=1
echo "web core: zubal-run under node against the native one"
node web/tests/runner_parity.mjs build/bin/zubal-run
node web/tests/differential.mjs build/bin/zubal-run
