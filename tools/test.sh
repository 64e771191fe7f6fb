#!/usr/bin/env bash
# Sets up, then builds and runs every test in the two configurations CI requires:
#   checked   - libraries at -O1, tests at -O0, all under the address, undefined-behaviour
#               and float-cast-overflow sanitizers;
#   optimised - -O2 without sanitizers, tests and benchmarks included.
# PX_CONFIGS="checked" (or "optimised") runs one of them only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pyxquarn-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths below the checkout are hashed relative to the build folder, so a clone in another
# folder hits the same cache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Precompiled headers are cached only when ccache may trust their time stamps.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
jobs="$(nproc)"

run_config() {
  local name="$1" type="$2" benchmarks="$3"
  local build="${PX_BUILD_ROOT:-$root}/build-$name"
  local start=$SECONDS
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DPX_BUILD_BENCHMARKS="$benchmarks"
  cmake --build "$build" -j "$jobs"
  local built=$SECONDS
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
  echo "== $name: build $((built - start)) s, tests $((SECONDS - built)) s"
}

for config in ${PX_CONFIGS:-checked optimised}; do
  case "$config" in
    checked) run_config checked Checked OFF ;;
    optimised) run_config optimised Release ON ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
  esac
done
