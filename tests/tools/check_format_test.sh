#!/usr/bin/env bash
# The format check over a small repository: on a branch, --changed names the unformatted
# file the branch adds and not the one main already had; it checks every file once
# .clang-format changes, and on main itself the files of the last commit; without --changed
# it names every unformatted file. Usage: check_format_test.sh ROOT. Exits 1 with one line per wrong answer.
set -uo pipefail
root="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
mkdir tools fekit
cp "$root/tools/check_format.sh" tools/
cp "$root/.clang-format" .
commit() {
  git -c user.name=t -c user.email=t@t add -A
  git -c user.name=t -c user.email=t@t commit -q -m "$1"
}
printf 'int good()\n{\n  return 1;\n}\n' >fekit/Good.cpp
printf 'int  old( ){return 2;}\n' >fekit/Old.cpp
git init -q -b main .
commit base
printf 'notes\n' >notes.txt
commit notes
git checkout -q -b work
printf 'int  fresh( ){return 3;}\n' >fekit/New.cpp
commit fresh
printf 'int good()\n{\n  return 4;\n}\n' >fekit/Good.cpp
wrong=0
# expect NAME STATUS NAMED... : runs the check and compares its status and the files it names.
expect() {
  local what="$1" status="$2" args=()
  shift 2
  [ "$what" = changed ] && args=(--changed)
  local out got
  out="$(unset PX_FORMAT_BASE; bash tools/check_format.sh "${args[@]}" 2>&1)"
  got=$?
  local named
  named="$(printf '%s\n' "$out" | grep -oE 'fekit/[A-Za-z]+\.cpp' | sort -u | tr '\n' ' ')"
  local want
  want="$(printf '%s\n' "$@" | sed '/^$/d' | sort -u | tr '\n' ' ')"
  if [ "$got" != "$status" ] || [ "$named" != "$want" ]; then
    echo "$what on $(git rev-parse --abbrev-ref HEAD): status $got naming '$named', wanted $status naming '$want'"
    echo "$out"
    wrong=1
  fi
}
expect changed 1 fekit/New.cpp
expect all 1 fekit/New.cpp fekit/Old.cpp
# A formatted change alone passes.
rm fekit/New.cpp
expect changed 0
printf 'int  fresh( ){return 3;}\n' >fekit/New.cpp
# A new layout rule reaches every file.
printf '\n# a comment\n' >>.clang-format
expect changed 1 fekit/New.cpp fekit/Old.cpp
git checkout -q .clang-format
# On main, the files of the last commit only.
printf 'int  good( ){return 5;}\n' >fekit/Good.cpp
commit work
git checkout -q main
git merge -q --ff-only work
expect changed 1 fekit/Good.cpp
exit $wrong
