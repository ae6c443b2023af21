#!/usr/bin/env bash
# The web core's tests: the core's GoogleTest suites as WebAssembly under node (the
# execution suite both ways: inside CompileAndRun and in slices), web/zubal-run.mjs against
# the native zubal-run on the runner's data, and both runners on generated programs.
# Needs build/bin/zubal-run (the normal build of scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web-core.sh --tests
# Node's own fetch would be tried for the .wasm beside the test; reading it from disk works.
gtest_node=(node --no-experimental-fetch)
for suite in language world execution; do
  echo "web core: ${suite}_tests under node"
  "${gtest_node[@]}" build-wasm/bin/${suite}_tests.js --gtest_brief=1
done
echo "web core: execution_tests under node, driven in slices"
"${gtest_node[@]}" build-wasm/bin/execution_tests.js --sliced --gtest_brief=1
echo "web core: bounds on messages, program text and memory"
node web/tests/core_bounds.mjs build-wasm/web/zubal-core.mjs
echo "web core: zubal-run under node against the native one"
node web/tests/runner_parity.mjs build/bin/zubal-run
node web/tests/differential.mjs build/bin/zubal-run 150
