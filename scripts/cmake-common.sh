# shellcheck shell=bash
# Sourced by the scripts that build the native programs, not run by itself: how they
# configure and build with cmake, in one place.

zubal_source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# zubal_configure DIR TYPE [OPTION...]: configures the programs into DIR with build type
# TYPE, printing only errors. The usual choices come first: no sanitizers, the workbench,
# no benchmarks; OPTIONs (cmake's -D...) follow and override them.
zubal_configure() {
  local build="$1" type="$2"
  shift 2
  cmake -S "$zubal_source_dir" -B "$build" -DCMAKE_BUILD_TYPE="$type" -DZUBAL_SANITIZE=OFF \
    -DZUBAL_WITH_WORKBENCH=ON -DZUBAL_WITH_BENCHMARKS=OFF "$@" >/dev/null
}

# zubal_build DIR JOBS [TARGET...]: builds the targets in DIR (every one when none is
# named) with JOBS jobs at once.
zubal_build() {
  local build="$1" jobs="$2"
  shift 2
  if [ $# -gt 0 ]; then set -- --target "$@"; fi
  cmake --build "$build" -j"$jobs" "$@"
}
