#!/usr/bin/env bash
# kitmeshfile convert writes STL (code 11) and OBJ (code 41) files that it reads again, every
# format that --help lists as written by name (STL in both forms, the solver decks), and a
# write into a folder that does not exist ends with status 1 and the writer's message.
# SANITIZER_STATUS is the status of a run that a sanitizer of the checked build stopped.
set -euo pipefail
usage="usage: kitmeshfile_convert_test.sh KITMESHFILE SANITIZER_STATUS"
tool=${1:?$usage}
sanitizer_status=${2:?$usage}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }
# run EXPECTED ARGS...: runs the tool, its standard error to err.txt (and shown on a
# failure), and fails unless it ends with the EXPECTED status.
run() {
  local expected=$1 status=0
  shift
  "$tool" "$@" 2>err.txt || status=$?
  [ "$status" = "$expected" ] && return 0
  cat err.txt >&2
  [ "$status" = "$sanitizer_status" ] &&
    fail "kitmeshfile $* ended on a sanitizer finding (status $status), expected $expected"
  fail "kitmeshfile $*: status $status, expected $expected"
}
run 0 demo 1 1.0 3 3 3 1 text block.txt
run 0 convert text block.txt 11 block.stl
run 0 convert text block.txt 41 block.obj
# Four quadrilaterals: two facets each, one face each.
[ "$(grep -c 'facet normal' block.stl)" = 8 ] || fail "facets in block.stl"
[ "$(grep -c '^f ' block.obj)" = 4 ] || fail "faces in block.obj"
run 0 show stl block.stl >shown.txt
grep -q "Number of nodes= 9" shown.txt || fail "block.stl does not read back"
run 0 show obj block.obj >shown.txt
grep -q "Number of nodes= 9" shown.txt || fail "block.obj does not read back"
# Every format listed as written, by its name; the facet formats read back.
run 0 --help >help.txt
written=$(sed -n 's/^formats written: //p' help.txt)
for name in stl stl-binary obj abaqus universal nastran patran ansys dyna; do
  case " $written " in *" $name "*) ;; *) fail "--help does not list $name as written: $written" ;; esac
done
for name in $written; do
  run 0 convert text block.txt "$name" "block.$name"
  # The points-and-faces writer makes two files of the base name.
  [ -s "block.$name" ] || [ -s "block.$name.faces" ] || fail "convert to $name made no file"
done
for name in stl stl-binary obj; do
  run 0 show "$name" "block.$name" >shown.txt
  grep -q "Number of nodes= 9" shown.txt || fail "block.$name does not read back"
done
[ "$(head -c 5 block.stl-binary)" != "solid" ] || fail "stl-binary wrote ASCII"
grep -q "^GRID" block.nastran || fail "no grid points in block.nastran"
# A format the kit only reads is no output format, one it only writes no input format.
run 2 convert text block.txt noboite block.nb
run 2 show summary block.txt
run 1 convert text block.txt 11 no/such/block.stl
grep -q "vis_STLFwtWriteModel: code 6: path= no/such/block.stl" err.txt || fail "message: $(cat err.txt)"
echo "kitmeshfile convert: ok"
