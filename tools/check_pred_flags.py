#!/usr/bin/env python3
"""Fails when a source of the exact predicates is compiled so that products
and sums may fuse or be reordered: every compile of a vsy_Pred source (alone
or inside a unity source) must carry -ffp-contract=off and none of
-ffast-math, -Ofast, -ffp-contract=fast or -ffp-contract=on.

Usage: check_pred_flags.py compile_commands.json"""
import json
import os
import re
import shlex
import sys

BAD = ("-ffast-math", "-Ofast", "-ffp-contract=fast", "-ffp-contract=on")
PRED = re.compile(r"fekit/vsy/(vsy_Pred\w*\.cpp)")


def preds_in(path):
    """The predicate sources a compiled file stands for."""
    m = PRED.search(path)
    if m and path.endswith(m.group(0)):
        return [m.group(1)]
    if not path.endswith((".cxx", ".cpp")) or "Unity" not in path:
        return []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return PRED.findall(f.read())
    except OSError:
        return []


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        entries = json.load(f)
    seen = 0
    faults = []
    for e in entries:
        preds = preds_in(e["file"])
        if not preds:
            continue
        seen += len(preds)
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        # The last -ffp-contract given wins.
        contract = [a for a in args if a.startswith("-ffp-contract=")]
        if not contract or contract[-1] != "-ffp-contract=off":
            faults.append("%s: no -ffp-contract=off (%s)" % (e["file"], ", ".join(preds)))
        for a in args:
            if a in BAD:
                faults.append("%s: %s (%s)" % (e["file"], a, ", ".join(preds)))
    if seen == 0:
        faults.append("no predicate source in %s" % sys.argv[1])
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
