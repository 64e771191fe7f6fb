#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs them on their seeds.
#
#   tools/fuzz.sh NAME SECONDS [BUILD_DIR]
#
# NAME is a target of tests/fuzz: its file name without ".cpp" (fuzz_vsy_calc,
# settings_roundtrip_fuzz), or that name without the "fuzz_"/"_fuzz" part; or "all" for
# every target. Seeds come from tests/fuzz/corpus/<file name without "_fuzz">/. Each target runs for SECONDS. New inputs go to a
# scratch corpus in the build folder, never to tests/fuzz/corpus; a crash, leak or
# timeout leaves its input in BUILD_DIR/artifacts/NAME/ and makes the script fail.
#
# BUILD_DIR defaults to $PX_FUZZ_BUILD_DIR, else $TMPDIR/pyxquarn-fuzz. PX_FUZZ_PARALLEL
# runs that many targets at once with "all" (default 1: the machine may be shared);
# PX_FUZZ_TIMEOUT is the seconds one input may take (default 10).
set -euo pipefail

usage="usage: tools/fuzz.sh NAME|all SECONDS [BUILD_DIR]"
name=${1:?$usage}
seconds=${2:?$usage}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-${PX_FUZZ_BUILD_DIR:-${TMPDIR:-/tmp}/pyxquarn-fuzz}}
parallel=${PX_FUZZ_PARALLEL:-1}
timeout=${PX_FUZZ_TIMEOUT:-10}
case "$seconds" in '' | *[!0-9]*) echo "$usage" >&2; exit 2 ;; esac

# What the build needs, plus the compiler and libFuzzer's runtime, from Debian.
"$root/tools/setup.sh" clang libclang-rt-14-dev

# Every .cpp directly in tests/fuzz is a target.
mapfile -t all_targets < <(find "$root/tests/fuzz" -maxdepth 1 -name '*.cpp' -printf '%f\n' |
  sed 's/\.cpp$//' | sort)
if [ "$name" = all ]; then
  targets=("${all_targets[@]}")
else
  targets=()
  for t in "$name" "fuzz_$name" "${name}_fuzz"; do
    [ -f "$root/tests/fuzz/$t.cpp" ] && targets=("$t") && break
  done
  if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz target '$name'; targets: ${all_targets[*]}" >&2
    exit 2
  fi
fi

# The libraries are built with coverage instrumentation and the same sanitizers as the
# checked build; the targets link libFuzzer's main. Clang's function-type check is off:
# the kit's grid-function table stores C callbacks under one generic slot type and calls
# them with the object as void*, which that check reports on every call (GCC's checked
# build has no such check).
# One configure or build at a time in a folder: several runs of this script may share it.
mkdir -p "$build"
if ! grep -q '^PX_CHECKED_EXTRA_FLAGS:STRING=-fno-sanitize=function' "$build/CMakeCache.txt" 2>/dev/null; then
  flock "$build/.build.lock" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Checked \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link" "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link" \
    -DPX_CHECKED_EXTRA_FLAGS=-fno-sanitize=function \
    -DPX_BUILD_TESTS=OFF -DPX_BUILD_BENCHMARKS=OFF -DPX_BUILD_FUZZERS=ON >/dev/null
fi
flock "$build/.build.lock" ninja -C "$build" -j "${PX_FUZZ_JOBS:-4}" "${targets[@]}"

run_one() {
  local t=$1 work="$build/corpus/$1" artifacts="$build/artifacts/$1/" log="$build/logs/$1.log"
  local seeds="$root/tests/fuzz/corpus/${t%_fuzz}" crashers="$root/tests/fuzz/crashers/${t%_fuzz}"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  # Leaks inside system libraries that a target cannot mend are listed per target.
  local suppressions="$root/tests/fuzz/lsan/${t%_fuzz}.txt" lsan=""
  [ -f "$suppressions" ] && lsan="suppressions=$suppressions"
  local inputs=("$work")
  [ -d "$seeds" ] && inputs+=("$seeds")
  [ -d "$crashers" ] && inputs+=("$crashers")
  local status=0
  # Standard output is closed: the library's console messages would slow the run down.
  # libFuzzer's report of a slow input can hang when it strikes inside the allocator: the
  # outer timeout ends such a run (status 124 or 137; the log shows "ALARM").
  LSAN_OPTIONS="$lsan" timeout -k 10 $((seconds + timeout + 120)) "$build/$t" -max_total_time="$seconds" \
    -timeout="$timeout" -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${inputs[@]}" >"$log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ $status -eq 0 ]; then
    echo "$t: ${runs:-?} executions, no findings"
  else
    echo "$t: FINDING after ${runs:-?} executions (status $status); see $log and $artifacts"
  fi
  return $status
}
export -f run_one
export build root seconds timeout

if [ "$parallel" -gt 1 ] && [ ${#targets[@]} -gt 1 ]; then
  printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$1"' _ {}
else
  failed=0
  for t in "${targets[@]}"; do run_one "$t" || failed=1; done
  exit $failed
fi
