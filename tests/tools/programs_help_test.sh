#!/usr/bin/env bash
# Every program of the build answers --help and -h alone with what it does in one
# sentence and its usage on standard output, status 0, in an empty folder that stays
# empty: no program takes the word for a file to read or to make. Without a display and
# without a command file the main program ends with its usage, even on Qt's offscreen
# platform, where it would otherwise wait for a user who cannot come.
# The arguments are the programs; the one named PyxQuarn is also run without arguments.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: programs_help_test.sh PROGRAM..." >&2; exit 2; }
dir=$(mktemp -d)
said=$(mktemp -d)
trap 'rm -rf "$dir" "$said"' EXIT
cd "$dir"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for program in "$@"; do
  name=$(basename "$program")
  for word in --help -h; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$program" "$word" >"$said/out" \
      2>"$said/err" </dev/null || status=$?
    out=$(cat "$said/out")
    rm -f "$said/out" "$said/err"
    [ "$status" = 0 ] || fail "$name $word: status $status"
    first=$(printf '%s\n' "$out" | head -n 1)
    case "$first" in *.) ;; *) fail "$name $word: no sentence first: '$first'" ;; esac
    # grep reads a here-string: with pipefail, a writer to a grep -q that has already
    # matched and gone could fail the pipe, and the line, at random
    grep -q "usage: .*$name" <<<"$out" || fail "$name $word: no usage line: $out"
    [ -z "$(ls -A "$dir")" ] || fail "$name $word: wrote $(ls -A "$dir")"
  done
  if [ "$name" = PyxQuarn ]; then
    for platform in "" offscreen; do
      status=0
      env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" timeout 60 "$program" \
        >/dev/null 2>"$said/err" </dev/null || status=$?
      err=$(cat "$said/err")
      rm -f "$said/err"
      [ "$status" = 1 ] || fail "PyxQuarn without a display (platform '$platform'): status $status"
      grep -q "usage: PyxQuarn" <<<"$err" ||
        fail "PyxQuarn without a display (platform '$platform'): no usage: $err"
      [ -z "$(ls -A "$dir")" ] || fail "PyxQuarn without a display: wrote $(ls -A "$dir")"
    done
  fi
done
[ "$failures" = 0 ] || exit 1
echo "every program answered --help and -h"
