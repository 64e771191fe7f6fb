#!/usr/bin/env bash
# Sets up and builds optimised, then runs what the program has so far (see README).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
build="${PX_BUILD_DIR:-$root/build-release}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pyxquarn-ccache}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPX_BUILD_TESTS=OFF -DPX_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(nproc)"
if [ -x "$build/PyxQuarn" ]; then
  exec "$build/PyxQuarn" "$@"
fi
exec "$build/pyxinfo" "$@"
