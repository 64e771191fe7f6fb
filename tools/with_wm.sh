#!/usr/bin/env bash
# Runs a command on the current X display with a small stacking window manager framing its
# windows (title bar and border), as users see the program; the manager is ended after.
# Without the manager installed the command runs unframed, with a note on standard error.
set -uo pipefail
wm=$(command -v openbox || true)
if [ -z "$wm" ]; then
  echo "with_wm.sh: no window manager installed (tools/setup.sh installs one); running unframed" >&2
  exec "$@"
fi
"$wm" --sm-disable >/dev/null 2>&1 &
wm_pid=$!
# The manager is up once it names its check window on the root window.
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done
"$@"
rc=$?
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
exit $rc
