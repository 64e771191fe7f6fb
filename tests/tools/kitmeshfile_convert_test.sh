#!/usr/bin/env bash
# kitmeshfile convert writes STL (code 11) and OBJ (code 41) files that it reads again, every
# format that --help lists as written by name (STL in both forms, the solver decks), and a
# write into a folder that does not exist ends with status 1 and the writer's message. A
# write of every format onto a file that stands there, cut by the file-size limit or (where
# the test may mount a small file system) by a full disk, ends with status 1 naming the
# cause, never killed, and leaves that file byte for byte and nothing beside it.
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
grep -q "vis_STLFwtWriteModel: code 6: path= no/such/block.stl: No such file or directory" err.txt ||
  fail "message: $(cat err.txt)"

# The files a write of NAME to FILE makes: two for the points-and-faces writer.
outputs() { if [ "$1" = points-faces ]; then echo "$2.points $2.faces"; else echo "$2"; fi; }
# refused FOLDER CAUSE NAME HOW: a good file of NAME in FOLDER, then the large mesh
# converted onto it, under a file-size limit of 100 blocks (HOW "limit") or with the rest of
# the folder's file system taken by a file of the test's (HOW "full"): status 1, the cause
# named, the good file as it was, nothing new in the folder.
refused() {
  local folder=$1 cause=$2 name=$3 how=$4 status=0 file listing
  file="$folder/$name.out"
  run 0 convert text block.txt "$name" "$file"
  for f in $(outputs "$name" "$file"); do cp "$f" "$f.was"; done
  [ "$how" = full ] && { dd if=/dev/zero of="$folder/fill" bs=4k 2>/dev/null || true; }
  listing=$(ls -A "$folder")
  if [ "$how" = limit ]; then
    (ulimit -f 100; exec "$tool" convert text big.txt "$name" "$file") 2>err.txt || status=$?
  else
    "$tool" convert text big.txt "$name" "$file" 2>err.txt || status=$?
  fi
  [ "$status" = 1 ] || { cat err.txt >&2; fail "$name onto a $cause: status $status, expected 1"; }
  grep -q "code 6: .*$file.*: $cause" err.txt || fail "$name: the cause is not named: $(cat err.txt)"
  for f in $(outputs "$name" "$file"); do cmp -s "$f" "$f.was" || fail "$name: $f was changed"; done
  [ "$(ls -A "$folder")" = "$listing" ] || fail "$name: left beside the file: $(ls -A "$folder")"
  rm -f "$folder/fill" "$folder/$name.out"*
}
# 22,500 quadrilaterals: a surface every format takes, some megabytes in each.
run 0 demo 1 1.0 3 150 150 1 text big.txt
mkdir limited small
small_disk=0
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=512k tmpfs small 2>/dev/null; then
  small_disk=1
  trap 'umount -l "$dir/small"; rm -rf "$dir"' EXIT
fi
for name in $written; do
  # The summary and the listing are added to the file they name.
  case "$name" in summary | listing) continue ;; esac
  refused limited "File too large" "$name" limit
  [ "$small_disk" = 1 ] && refused small "No space left on device" "$name" full
done
echo "kitmeshfile convert: ok"
