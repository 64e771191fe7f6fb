#!/usr/bin/env python3
"""The damage sweep over a folder of one made-up format, opened by stand-in programs whose
answer to each damage is known: every outcome is sorted as it should be, the faults are
listed with their lines and fail the run, and an included file is reached through the file
that includes it.

    damage_sweep_test.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

# The stand-in kxdbdump: a model is a ".txt" file of "row N" lines, plus the rows of
# "extra.inc" beside it. A digit changed to a letter crashes it, a zero byte hangs it; a
# file cut inside a line is refused naming where (up to four rows left), refused without a
# place (up to seven), or shown as it is.
KXDBDUMP = r'''#!/usr/bin/env python3
import os, re, signal, sys, time
name = sys.argv[1]
if not name.endswith(".txt"):
    print("Unable to auto-detect interface type"); sys.exit(1)
text = open(name, "rb").read().decode("latin-1")
mine = len(re.findall(r"^row (\d+)$", text, re.M))
cut = not text.endswith("\n")
if os.path.exists("extra.inc"):
    text += open("extra.inc").read()
if re.search(r"row \d*A", text):
    os.kill(os.getpid(), signal.SIGSEGV)
if "\0" in text:
    time.sleep(60)
rows = [int(n) for n in re.findall(r"^row (\d+)$", text, re.M)]
if cut and mine < 5:
    print("File open error\nFile ends at byte %d inside row %d" % (len(text), mine + 1))
    sys.exit(1)
if cut and mine < 8:
    print("Read"); sys.exit(1)
print('Database 1 "%s"' % name)
print(">>KxDataStateInfo")
print("State 1\n  Model 0, geometry 0, 1 parts")
print('    Part 0 "P": %d nodes, 0 elements, 0 polygons' % len(rows))
print("      Scalar (1, 1) mapping 1: %d values, %d (item 0) .. %d (item 0)" %
      (len(rows), sum(rows), sum(rows)))
'''

# The stand-in program: refuses a file cut inside a line with fewer than eight rows left,
# and warns of one with eight.
PYXQUARN = r'''#!/usr/bin/env python3
import os, re, sys
lines = open(sys.argv[2]).read()
name = re.search(r"database add (\S+)", lines).group(1)
print("Executing command file %s..." % os.path.abspath(sys.argv[2]))
# a relative path is taken from the command file's folder, as the program takes it
name = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(sys.argv[2])), name))
text = open(name, "rb").read().decode("latin-1")
rows = len(re.findall(r"^row (\d+)$", text, re.M))
cut = not text.endswith("\n")
if not name.endswith(".txt") or (cut and rows < 8):
    sys.stderr.write("source: Cannot open %s\nCommand: >database add %s\n" % (name, name))
    sys.exit(1)
if cut:
    print("WARNING: the file ends inside row %d" % (rows + 1))
print('Database "%s" added. Time used: 0.01' % name)
'''


def write(path, text, executable=False):
    with open(path, "w") as f:
        f.write(text)
    if executable:
        os.chmod(path, 0o755)


def main():
    source = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        build = os.path.join(root, "build")
        data = os.path.join(root, "data", "rows")
        os.makedirs(build)
        os.makedirs(data)
        write(os.path.join(build, "kxdbdump"), KXDBDUMP, True)
        write(os.path.join(build, "PyxQuarn"), PYXQUARN, True)
        model = "head\n" + "".join("row %d\n" % i for i in range(1, 10)) + "end\n"
        write(os.path.join(data, "model.txt"), model)
        write(os.path.join(data, "extra.inc"), "row 10\n")
        at = lambda text: model.index(text)
        cases = {
            "cut %d" % at("row 9"): "shorter",              # where a whole file may end
            "cut %d" % (at("row 9") + 2): "warned",         # the program says it
            "cut %d" % (at("row 8") + 2): "vague",          # refused, no place named
            "cut %d" % (at("row 3") + 2): "refused",        # refused naming where
            "char %d A" % (at("row 5") + 4): "crash",
            "zero %d 1" % (at("row 6") + 1): "hang",
            "splice %d 5 'row 7'" % at("row 9"): "silent",  # other values, no word
            "splice 0 4 HEAD": "same",
        }
        command = [sys.executable, os.path.join(source, "tools", "damage_sweep.py"),
                   "--build", build, "--data", os.path.join(root, "data"), "--timeout", "3",
                   "-j", "4"]
        arguments = []
        for damage in cases:
            arguments += ["--case", "rows/model.txt " + damage]
        run = subprocess.run(command + arguments, capture_output=True, text=True)
        out = run.stdout
        for damage, expected in cases.items():
            shown = re.search(r"^rows/model.txt %s: (\w+)" % re.escape(damage),
                              out, re.M)
            if not shown or shown.group(1) != expected:
                failures.append("%s: expected %s, got %s" % (
                    damage, expected, shown.group(1) if shown else "nothing"))
        if run.returncode != 1:
            failures.append("exit status %d with faults, expected 1" % run.returncode)
        if not re.search(r"^rows +8 +1 +1 +1 +1 +1 +0 +0 +1 +1 +1$", out, re.M):
            failures.append("no count row of 8 copies, one of each outcome")
        # The three faults, each with a line that repeats it.
        listed = re.findall(r"^(silent|crash|hang) +rows/model.txt", out, re.M)
        if sorted(listed) != ["crash", "hang", "silent"]:
            failures.append("faults listed: %s" % listed)
        if len(re.findall(r"damage_sweep.py --build .* --case ", out)) != 3:
            failures.append("not every fault has its command line")
        # Sound copies only: no fault, status 0.
        sound = subprocess.run(command + ["--case", "rows/model.txt cut %d" % at("row 3")],
                               capture_output=True, text=True)
        if sound.returncode != 0:
            failures.append("a refused copy alone: status %d" % sound.returncode)
        # The included file's copies are opened through the model that includes it; the
        # model's own copies through itself.
        listing = subprocess.run(command + ["--list"], capture_output=True, text=True).stdout
        if not re.search(r"^rows/extra.inc@model.txt cut \d+$", listing, re.M):
            failures.append("no copy of extra.inc opened through model.txt:\n" + listing)
        if not re.search(r"^rows/model.txt cut \d+$", listing, re.M):
            failures.append("no cut of model.txt:\n" + listing)
        if failures:
            print(out + run.stderr)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
