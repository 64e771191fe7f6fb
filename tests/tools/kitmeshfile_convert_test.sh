#!/usr/bin/env bash
# kitmeshfile convert writes STL (code 11) and OBJ (code 41) files that it reads again, and
# a write into a folder that does not exist ends with status 1 and the writer's message.
set -euo pipefail
tool=${1:?usage: kitmeshfile_convert_test.sh KITMESHFILE}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }
"$tool" demo 1 1.0 3 3 3 1 text block.txt
"$tool" convert text block.txt 11 block.stl
"$tool" convert text block.txt 41 block.obj
# Four quadrilaterals: two facets each, one face each.
[ "$(grep -c 'facet normal' block.stl)" = 8 ] || fail "facets in block.stl"
[ "$(grep -c '^f ' block.obj)" = 4 ] || fail "faces in block.obj"
"$tool" show stl block.stl | grep -q "Number of nodes= 9" || fail "block.stl does not read back"
"$tool" show obj block.obj | grep -q "Number of nodes= 9" || fail "block.obj does not read back"
status=0
"$tool" convert text block.txt 11 no/such/block.stl 2>err.txt || status=$?
[ "$status" = 1 ] || fail "status $status for a missing folder"
grep -q "vis_STLFwtWriteModel: code 6: path= no/such/block.stl" err.txt || fail "message: $(cat err.txt)"
echo "kitmeshfile convert: ok"
