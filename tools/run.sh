#!/usr/bin/env bash
# Sets up and builds optimised, then runs PyxQuarn with the arguments given: with none it
# opens the main window (a display is needed), "-c FILE" runs a command file (see README).
# kxdbdump, which prints what a file holds, is built beside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
build="${PX_BUILD_DIR:-$root/build-release}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pyxquarn-ccache}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPX_BUILD_TESTS=OFF -DPX_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(nproc)" --target PyxQuarn kxdbdump
exec "$build/PyxQuarn" "$@"
