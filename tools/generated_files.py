"""Writing or checking the C++ files that the generators in tools/ produce.

A generated file is checked in, so that a build needs no Python; --check tells whether
the checked-in copies still match their source.
"""
import sys


def write_or_check(outputs, generator, summary):
    """outputs: (path, text) pairs. With --check on the command line, exits with an error
    naming the stale files (or prints `summary` when all match); otherwise writes them."""
    if "--check" in sys.argv[1:]:
        stale = []
        for path, text in outputs:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                stale.append(path)
        if stale:
            sys.exit("stale: %s; run %s" % (", ".join(stale), generator))
        print("generated files are up to date (%s)" % summary)
        return
    for path, text in outputs:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote %s" % path)
