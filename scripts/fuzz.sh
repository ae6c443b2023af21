#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) and runs each for SECONDS
# (default 30) on its seed corpus in fuzz/corpus/<target>, as many at once as there are
# cores. New inputs the fuzzer finds go to build-fuzz/corpus/<target>, so the committed seeds
# stay small. A crash ends the script with the fuzzer's report; the input that caused it is
# left in build-fuzz/ (add it to the seeds with the fix).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-common.sh
seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_compile fuzz_libraries fuzz_room_file fuzz_settings fuzz_highlighter fuzz_run)
fi
jobs="$(nproc)"

zubal_configure build-fuzz RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZUBAL_FUZZ=ON \
  -DZUBAL_WITH_WORKBENCH=OFF
zubal_build build-fuzz "$jobs" "${targets[@]}"

mkdir -p build-fuzz/logs
run_one() {
  local t="$1"
  mkdir -p "build-fuzz/corpus/$t"
  # -timeout: one input may take at most 10 s (a hang is a finding too); -rss_limit_mb keeps
  # a runaway allocation a finding rather than the machine's problem.
  (cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "corpus/$t" "../fuzz/corpus/$t" >"logs/$t.log" 2>&1)
}

failed=()
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "== $t: ${seconds} s"
  rm -f "build-fuzz/logs/$t.failed"
  (run_one "$t" || touch "build-fuzz/logs/$t.failed") &
  running=$((running + 1))
done
wait

for t in "${targets[@]}"; do
  if [ -e "build-fuzz/logs/$t.failed" ]; then
    cat "build-fuzz/logs/$t.log"
    failed+=("$t")
  else
    echo "$t: $(grep -E '^#[0-9]+.*DONE' "build-fuzz/logs/$t.log" | tail -n 1)"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: ${failed[*]} found a fault (the input is saved in build-fuzz/)" >&2
  exit 1
fi
