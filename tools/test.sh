#!/usr/bin/env bash
# Sets up, builds (checked: address and undefined-behaviour sanitizers) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
build="${PX_BUILD_DIR:-$root/build-checked}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pyxquarn-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Checked -DPX_BUILD_BENCHMARKS=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
