#!/usr/bin/env bash
# Sets up, then builds and runs every test in the two configurations CI requires:
#   checked   - clang at -O0 with line tables, every source under the address,
#               undefined-behaviour and float-cast-overflow sanitizers;
#   optimised - g++ at -O2 without sanitizers, tests and benchmarks included (the benchmarks
#               only built, their own sources at -O0: PX_BENCHMARKS_TIMED in CMakeLists.txt);
#               the test programs' and the untimed benchmarks' own sources, at -O0 there, are
#               compiled by clang, which takes about half of g++'s time at that level
#               (PX_TEST_CXX in CMakeLists.txt).
# g++ builds every library and program, clang every unit; so neither breaks unseen on the
# code that ships.
# PX_CONFIGS="checked" (or "optimised") runs one of them only. PX_SIDE_BY_SIDE=1 builds and
# tests the two side by side, each with a job per core, their lines prefixed with the
# configuration's name: meant to fill the cores one configuration leaves idle (a long unit,
# a link, its last test entries), but on two cores of the shared machine a cold run took
# 28:43 and 2917 CPU seconds that way, against 22:44 and 2606 one after the other within
# the same hour: four compiles on two cores cost more than the idle cores they fill.
# The wall time of every step is printed as it ends, and once more in a table at the end,
# with the CPU seconds (user and system) of the step's processes: on a shared machine the
# CPU figure changes little, and over two cores a run cannot end sooner than half of its
# sum.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# CPU seconds, in hundredths, of the finished processes this shell has waited for, into
# cpu_now: the builtin's own report, which a subshell (a command substitution) would not
# have. Each shell of a configuration keeps its report in a file of its own.
cpu_records="$(mktemp -d)"
cpu_now=0
children_cpu() {
  local ignore user sys
  times >"$cpu_records/$BASHPID"
  { read -r ignore; read -r user sys; } <"$cpu_records/$BASHPID"
  cpu_now="$(awk -v u="$user" -v s="$sys" 'function sec(t) { split(t, p, "m"); return p[1] * 60 + p[2] }
    BEGIN { printf "%d", (sec(u) + sec(s)) * 100 }')"
}
# step LABEL COMMAND...: runs the command, prints its wall and CPU seconds and keeps the
# line for the table at the end (in the file $steps_file, which the configurations running
# side by side share).
steps_file="$(mktemp)"
trap 'rm -rf "$cpu_records" "$steps_file"' EXIT
step() {
  local label="$1" start=$SECONDS cpu_start
  children_cpu
  cpu_start=$cpu_now
  shift
  "$@"
  children_cpu
  local cpu=$((cpu_now - cpu_start))
  local seconds
  seconds="$((cpu / 100)).$(printf '%02d' $((cpu % 100)))"
  printf '%-22s %5d s  %8s CPU s\n' "$label" $((SECONDS - start)) "$seconds" >>"$steps_file"
  echo "== $label: $((SECONDS - start)) s, $seconds CPU s"
}

step setup bash "$root/tools/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/pyxquarn-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths below the checkout are hashed relative to the build folder, so a clone in another
# folder hits the same cache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Results are looked up by the preprocessed text, not the source text: the unity batches
# include their sources by absolute path, so only the preprocessed form is the same in a
# clone in another folder. Preprocessing costs about 1% of a compile here.
export CCACHE_NODIRECT="${CCACHE_NODIRECT:-1}"
# Precompiled headers are cached only when ccache may trust their time stamps.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
jobs="$(nproc)"
# The test entries wait part of their wall time (on the programs and helpers they start, on
# sockets and timers), and with one entry per core those cores idle: up to two entries per
# core (at most four more entries than cores, which bounds the memory the sanitized
# programs take) keep them busy. PX_TEST_JOBS overrides it.
test_jobs="${PX_TEST_JOBS:-$((jobs * 2 < jobs + 4 ? jobs * 2 : jobs + 4))}"

run_config() {
  local name="$1" type="$2" benchmarks="$3" cc="$4" cxx="$5" rules="$6" test_cxx="$7"
  local build="${PX_BUILD_ROOT:-$root}/build-$name"
  step "$name configure" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DPX_BUILD_BENCHMARKS="$benchmarks" \
    -DPX_HOUSE_RULES="$rules" -DPX_BENCHMARKS_TIMED=OFF -DPX_TEST_CXX="$test_cxx"
  step "$name build" cmake --build "$build" -j "$jobs"
  # Entries are not repeated: a failure fails the run, so that an entry failing now and then
  # shows instead of passing on its next try.
  step "$name tests" ctest --test-dir "$build" -j "$test_jobs" --output-on-failure --timeout 600
  free_disk_after "$name" "$build"
}

# A configuration that passed leaves its build folder (about 4 GiB checked, 1.5 GiB
# optimised) for the next run to build on; when less than PX_MIN_FREE_GIB (default 8) is
# left on its device, the folder is removed, so that the next configuration and the tests'
# own files still have room: a run stopped by a full disk says nothing of the code.
free_disk_after() {
  local name="$1" build="$2" free_kib
  free_kib="$(df -Pk "$build" 2>/dev/null | awk 'NR == 2 { print $4 }')"
  [ -n "$free_kib" ] || return 0
  if [ "$free_kib" -lt $((${PX_MIN_FREE_GIB:-8} * 1024 * 1024)) ]; then
    echo "== $name: $((free_kib / 1024)) MiB left on the build device; removing $build"
    rm -rf "$build"
  fi
}

# The source-tree checks (layering, format, error codes) run once: in the checked
# configuration, or in the optimised one when it runs alone.
configs="${PX_CONFIGS:-checked optimised}"
house_rules_optimised=ON
case " $configs " in *" checked "*) house_rules_optimised=OFF ;; esac
one_config() {
  case "$1" in
    checked) run_config checked Checked OFF clang clang++ ON "" ;;
    optimised) run_config optimised Release ON gcc g++ "$house_rules_optimised" clang++ ;;
    *) echo "unknown configuration: $1" >&2; return 2 ;;
  esac
}
# What the builds may fill, printed first so that a run that runs out of room shows why.
echo "== free on the build device: $(df -Ph "${PX_BUILD_ROOT:-$root}" 2>/dev/null | awk 'NR == 2 { print $4 }')"
run_start=$SECONDS
children_cpu
run_cpu_start=$cpu_now
set -- $configs
if [ $# -eq 1 ] || [ "${PX_SIDE_BY_SIDE:-0}" != 1 ]; then
  for config in $configs; do one_config "$config"; done
else
  # Each configuration in a subshell of its own, its lines prefixed with its name; the run
  # fails when either does, after both have ended.
  pids=()
  for config in $configs; do
    ( one_config "$config" ) 2>&1 | sed -u "s/^/[$config] /" &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  [ $failed -eq 0 ] || { echo "== a configuration failed" >&2; exit 1; }
fi
children_cpu
run_cpu=$((cpu_now - run_cpu_start))
echo "== wall time per step"
cat "$steps_file"
printf '%-22s %5d s  %8s CPU s\n' "builds and tests" $((SECONDS - run_start)) \
  "$((run_cpu / 100)).$(printf '%02d' $((run_cpu % 100)))"
