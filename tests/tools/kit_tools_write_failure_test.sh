#!/usr/bin/env bash
# The kit's tools against every place a write of their output fails, one table: kxdbdump's
# kit dump into --output (its table of contents, and its export, which goes through a
# temporary file first) and kitmeshfile convert. Onto a good file that stands there, with the
# disk full, under a file-size limit, on a read-only mount, onto a user's own file of mode
# 0444, and with the temporary folder full, limited, missing or not writable for the export
# (the folder then named): the status is not 0, the cause is named, and the file is byte for
# byte as it was with its mode and owner and nothing beside it. Onto a device node, a link to one and a named pipe: the same, and the
# device or the pipe is left as it is. As root onto a file of another owner (modes 0640 and
# 4750): written, and the file keeps its owner, group and mode. The rows that need root (a
# file system of the test's own, device nodes, another user) are left out without it.
# SANITIZER_STATUS is the status of a run that a sanitizer of the checked build stopped.
set -euo pipefail
usage="usage: kit_tools_write_failure_test.sh KXDBDUMP KITMESHFILE DECK SANITIZER_STATUS"
kxdbdump=${1:?$usage}
kitmeshfile=${2:?$usage}
deck=${3:?$usage}
sanitizer_status=${4:?$usage}
dir=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"
chmod 0755 "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }
root=0
[ "$(id -u)" = 0 ] && root=1

# The writers: write NAME TARGET runs one onto TARGET, its output to out.txt.
writers="toc export mesh"
write() {
  case "$1" in
    toc) "$kxdbdump" --kit-dump BLK "$deck" --output "$2" ;;
    export) "$kxdbdump" --kit-dump BLK "$deck" --output "$2" --export ;;
    mesh) "$kitmeshfile" convert text big.txt nastran "$2" ;;
  esac
}
# A mesh that makes a deck of some megabytes.
"$kitmeshfile" demo 1 1.0 3 60 60 1 text big.txt >/dev/null
# What each writes, for the rows that keep an earlier file.
for w in $writers; do
  write "$w" "good.$w" >/dev/null 2>&1 || fail "$w does not write a good file"
  [ -s "good.$w" ] || fail "$w wrote nothing"
done

# state FILE: what a file is, its mode and its owner.
state() { stat -c '%F %a %u %g' "$1" && stat -L -c '%F %a %u %g' "$1"; }
# refused ROW WRITER TARGET CAUSE [PREFIX...]: the writer run onto TARGET (through PREFIX, a
# command that runs it as another user, with a limit, ...) ends with a status other than
# 0, not killed and without a sanitizer finding, and names CAUSE; TARGET (a file, a device,
# a link or a pipe) is what it was, and its folder holds what it held.
refused() {
  local row=$1 w=$2 target=$3 cause=$4 status=0 folder before listing bytes=""
  shift 4
  folder=$(dirname "$target")
  before=$(state "$target")
  [ -f "$target" ] && [ ! -L "$target" ] && bytes=$(sha256sum <"$target")
  listing=$(ls -A "$folder")
  timeout 60 "$@" bash -c "$(declare -f write); kxdbdump=$kxdbdump kitmeshfile=$kitmeshfile \
    deck=$deck write $w \"$target\"" >out.txt 2>&1 || status=$?
  [ "$status" != 0 ] || { cat out.txt >&2; fail "$row, $w: status 0"; }
  [ "$status" != 124 ] || fail "$row, $w: still waiting after a minute"
  [ "$status" != "$sanitizer_status" ] || { cat out.txt >&2; fail "$row, $w: a sanitizer finding"; }
  [ "$status" -lt 128 ] || { cat out.txt >&2; fail "$row, $w: killed (status $status)"; }
  grep -qF -- "$cause" out.txt || { cat out.txt >&2; fail "$row, $w: \"$cause\" is not named"; }
  [ "$(state "$target")" = "$before" ] || fail "$row, $w: $target is now $(state "$target")"
  [ -z "$bytes" ] || [ "$(sha256sum <"$target")" = "$bytes" ] || fail "$row, $w: $target changed"
  [ "$(ls -A "$folder")" = "$listing" ] || fail "$row, $w: left beside it: $(ls -A "$folder")"
}
# place FOLDER WRITER: an earlier file of the writer's in FOLDER, its path.
place() {
  cp "good.$2" "$1/was.$2"
  chmod 0644 "$1/was.$2"
  echo "$1/was.$2"
}

# The file-size limit (the export meets it in its temporary file first).
mkdir limited
for w in $writers; do
  refused "size limit" "$w" "$(place limited "$w")" "File too large" \
    bash -c 'ulimit -f 1 && exec "$@"' limit
done

# The temporary folder of the export missing, or one the user may not write to: the export
# fails naming that folder and why, and the dump there stays. As root every folder is
# writable: the export then runs as the nobody account, which owns the dump's folder.
mkdir tmprows closed
chmod 0555 closed
refused "temporary folder missing" export "$(place tmprows export)" \
  "no temporary file can be made in $dir/nosuch: No such file or directory" \
  env TMPDIR="$dir/nosuch"
as_user=()
if [ "$root" = 1 ]; then
  chown -R 65534:65534 tmprows
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
refused "temporary folder not writable" export "tmprows/was.export" \
  "no temporary file can be made in $dir/closed: Permission denied" \
  "${as_user[@]}" env TMPDIR="$dir/closed"

if [ "$root" = 1 ]; then
  # small FOLDER SIZE: a file system of the test's own at FOLDER.
  small() {
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2,mode=0755" tmpfs "$1" || fail "no tmpfs at $1"
    mounts+=("$dir/$1")
  }
  fill() { dd if=/dev/zero of="$1/fill" bs=4k 2>/dev/null || true; }
  small full 4m
  for w in $writers; do place full "$w" >/dev/null; done
  fill full
  for w in $writers; do refused "full disk" "$w" "full/was.$w" "No space left on device"; done
  rm -f full/fill
  # The temporary folder of the export full: the dump there stays.
  small temp 64k
  fill temp
  refused "temporary folder full" export "$(place limited export)" "No space left on device" \
    env TMPDIR="$dir/temp"
  small readonly 4m
  for w in $writers; do place readonly "$w" >/dev/null; done
  mount -o remount,ro "$dir/readonly"
  for w in $writers; do refused "read-only mount" "$w" "readonly/was.$w" "Read-only file system"; done
  # A user's own file of mode 0444, in the user's own folder.
  mkdir own
  for w in $writers; do
    place own "$w" >/dev/null
    chmod 0444 "own/was.$w"
  done
  cp big.txt own/
  chown -R 65534:65534 own
  for w in $writers; do
    refused "own 0444 file" "$w" "own/was.$w" "Permission denied" \
      setpriv --reuid=65534 --regid=65534 --clear-groups
  done
  # Devices and pipes, and links to them.
  mkdir nodes
  for w in $writers; do
    mknod "nodes/dev.$w" c 1 7
    ln -s "dev.$w" "nodes/link.$w"
    mkfifo "nodes/pipe.$w"
    refused "device" "$w" "nodes/dev.$w" "character device"
    refused "link to a device" "$w" "nodes/link.$w" "character device"
    refused "pipe" "$w" "nodes/pipe.$w" "named pipe"
  done
  # Another owner's files: written, owner, group and mode kept.
  mkdir theirs
  for w in $writers; do
    for mode in 0640 4750; do
      target="theirs/$mode.$w"
      echo old >"$target"
      chown 1234:5678 "$target"
      chmod "$mode" "$target"
      write "$w" "$target" >out.txt 2>&1 || { cat out.txt >&2; fail "$w onto $target failed"; }
      [ "$(stat -c '%a %u %g' "$target")" = "${mode#0} 1234 5678" ] ||
        fail "$w onto $target: now $(stat -c '%a %u %g' "$target")"
      [ "$(head -c 3 "$target")" != old ] || fail "$w onto $target: not written"
    done
  done
  # The writes that succeed write what they wrote before.
  for w in $writers; do
    write "$w" "again.$w" >/dev/null 2>&1
    cmp -s "good.$w" "again.$w" || fail "$w writes other bytes"
  done
fi
echo "kit tools write failures: ok"
