#!/usr/bin/env python3
"""Fails when library code passes an error code as a bare number.

    python3 tools/check_error_codes.py [paths...]   # default: pyxantapi

A code argument of SetError, PushError, SetErrorFrom (and their Do* forms) or
KxError::SetCode must be a name: a KX_ERR_ constant of KxErrorCodes.h, or a named constant
of the caller's own for codes outside the table. Codes that the table has are fixed with
tools/name_error_codes.py; any other number needs a name of its own first.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache folders in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import name_error_codes as sweep  # noqa: E402


def main():
    names = sweep.read_names()
    findings = []
    for path in sweep.source_files(sys.argv[1:] or ("pyxantapi",)):
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        for offset, _, number, what in sweep.bare_numbers(text, False):
            line = text.count("\n", 0, offset) + 1
            hint = names.get(number, "a named constant")
            findings.append("%s:%d: bare %d as %s; use %s"
                            % (os.path.relpath(path, sweep.ROOT), line, number, what, hint))
    if findings:
        print("\n".join(findings))
        print("%d bare error code(s); run tools/name_error_codes.py" % len(findings))
        return 1
    print("no bare error codes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
