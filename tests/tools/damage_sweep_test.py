#!/usr/bin/env python3
"""The damage sweep over a folder of one made-up format, opened by stand-in programs whose
answer to each damage is known: every outcome is sorted as it should be, the faults are
listed with their lines and fail the run, and an included file is reached through the file
that includes it; a binary file of records, its table words and its cuts short of the end;
the free numbers given to a number table's entries;
the ends a cut or a missing member may soundly leave.

    damage_sweep_test.py SOURCE_DIR
"""
import os
import re
import struct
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
if name.endswith(".st"):
    # States, a "state N VALUE" line each: the metadata lists them all, the dump shows the
    # states asked for (the first when none is).
    lines = re.findall(r"^state (\d+) (\S+)$", open(name).read(), re.M)
    print('Database 1 "%s"' % name)
    for n, _ in lines:
        print(">>KxDataStateInfo\n  m_iID:          %d\n  m_iParentID:    1\n"
              "  m_bGroup:       0" % (999 + int(n)))
    asked = sys.argv[2:] or ["1000"]
    for n, v in lines:
        if str(999 + int(n)) in asked:
            print("State %d\n      Scalar (1, 1) mapping 1: %s" % (999 + int(n), v))
    sys.exit(0)
if name.endswith(".inp"):
    # A planted deck reader that never says a word: every line it holds is a row.
    rows = open(name, "rb").read().decode("latin-1").splitlines()
    print('Database 1 "%s"' % name)
    print('    Part 0 "P": %d nodes, 0 elements, 0 polygons' % len(rows))
    print("      Scalar (1, 1) mapping 1: %d values" % sum(len(r) for r in rows))
    sys.exit(0)
if not name.endswith(".txt"):
    if not name.endswith((".bin", ".num")):
        print("Unable to auto-detect interface type"); sys.exit(1)
text = open(name, "rb").read().decode("latin-1") if name.endswith(".txt") else "\n"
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
if name.endswith(".bin"):
    # Word records: a count, a table of the value records' positions, the values; a record
    # is read where the table says, unchecked. A walk that does not hold is refused with a
    # number but no place.
    import struct
    data, at, records = open(name, "rb").read(), 0, {}
    while at < len(data):
        if at + 4 > len(data):
            print("Read error 7"); sys.exit(1)
        (length,) = struct.unpack_from("<i", data, at)
        end = at + 4 + length
        if length < 0 or end + 4 > len(data) or struct.unpack_from("<i", data, end)[0] != length:
            print("Read error 7"); sys.exit(1)
        records[at] = data[at + 4:end]
        at = end + 4
    heads = list(records.values())
    (count,) = struct.unpack_from("<i", heads[0])
    places = struct.unpack_from("<%di" % count, heads[1])
    rows = [struct.unpack_from("<i", records[p])[0] if p in records else 0 for p in places]
if name.endswith(".num"):
    # Records: a count, the results' number table, the model's numbers, a value per model
    # entry. A results number the model does not hold reads nothing, unchecked.
    import struct
    data, at, heads = open(name, "rb").read(), 0, []
    while at < len(data):
        (length,) = struct.unpack_from("<i", data, at)
        heads.append(data[at + 4:at + 4 + length])
        at += length + 8
    (count,) = struct.unpack_from("<i", heads[0])
    table, model, values = (struct.unpack_from("<%di" % count, h) for h in heads[1:4])
    rows = [values[model.index(n)] if n in model else 0 for n in table]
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
if name.endswith(".inp"):  # the planted deck reader opens every copy without a word
    print('Database "%s" added. Time used: 0.01' % name)
    sys.exit(0)
if not name.endswith(".txt") or (cut and rows < 8):  # the program shows no ".bin" file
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


def records(*payloads):
    """A file of records, each its payload between two length words."""
    out = b""
    for payload in payloads:
        out += struct.pack("<i", len(payload)) + payload + struct.pack("<i", len(payload))
    return out


def binary_cases(source, build, root):
    """A binary file of records: a cut a few bytes short of its end is among the copies
    and its refusal, a number without a place, is vague; a table entry changed is damage
    (a position made its predecessor's reads a value twice: silent), while a changed value
    word is another sound value."""
    failures = []
    data = os.path.join(root, "data", "words")
    os.makedirs(data)
    values = [11, 22, 33, 44]
    head = records(struct.pack("<i", len(values)), b"\0" * 16)
    at = len(head)
    places = []
    for _ in values:
        places.append(at)
        at += 12
    body = records(*[struct.pack("<i", v) for v in values])
    model = records(struct.pack("<i", len(values)), struct.pack("<4i", *places)) + body
    with open(os.path.join(data, "model.bin"), "wb") as f:
        f.write(model)
    table = 12 + 4  # the positions record's payload
    command = [sys.executable, os.path.join(source, "tools", "damage_sweep.py"),
               "--build", build, "--data", os.path.join(root, "data"), "--formats", "words",
               "--timeout", "3", "-j", "4"]
    listing = subprocess.run(command + ["--list"], capture_output=True, text=True).stdout
    for copy in ("cut %d" % (len(model) - 2), "int32le %d %d" % (table + 8, places[1])):
        if not re.search(r"^words/model.bin %s$" % copy, listing, re.M):
            failures.append("binary copy %r not made:\n%s" % (copy, listing))
    cases = {
        "cut %d" % (len(model) - 2): "vague",
        "int32le %d %d" % (table + 8, places[1]): "silent",
        "int32le %d 99" % (places[2] + 4): "values",
    }
    arguments = []
    for damage in cases:
        arguments += ["--case", "words/model.bin " + damage]
    run = subprocess.run(command + arguments, capture_output=True, text=True)
    for damage, expected in cases.items():
        shown = re.search(r"^words/model.bin %s: (\w+)" % re.escape(damage), run.stdout, re.M)
        if not shown or shown.group(1) != expected:
            failures.append("%s: expected %s, got %s\n%s" % (
                damage, expected, shown.group(1) if shown else "nothing", run.stdout))
    return failures


def state_cases(source, build, root):
    """A file of two states: a copy whose second state shows other values without a word
    is silent (the dump of the first state alone showed it the same), one whose first state
    does so too, and a copy that lists fewer states is read in those it lists."""
    failures = []
    data = os.path.join(root, "data", "states")
    os.makedirs(data)
    model = "state 1 11\nstate 2 22\n"
    write(os.path.join(data, "model.st"), model)
    command = [sys.executable, os.path.join(source, "tools", "damage_sweep.py"),
               "--build", build, "--data", os.path.join(root, "data"), "--formats", "states",
               "--timeout", "3", "-j", "4", "--roads", "kxdbdump"]
    cases = {
        "splice %d 2 33" % model.index("22"): "silent",
        "splice %d 2 33" % model.index("11"): "silent",
        "splice %d 1 x" % model.index("2 22"): "silent",
    }
    arguments = []
    for damage in cases:
        arguments += ["--case", "states/model.st " + damage]
    run = subprocess.run(command + arguments, capture_output=True, text=True)
    for damage, expected in cases.items():
        shown = re.search(r"^states/model.st %s: (\w+)" % re.escape(damage), run.stdout, re.M)
        if not shown or shown.group(1) != expected:
            failures.append("%s: expected %s, got %s\n%s" % (
                damage, expected, shown.group(1) if shown else "nothing",
                run.stdout + run.stderr))
    return failures


def entry_cases(source):
    """The id words of the entries of a node-result table (element type 0, 8 words an
    entry) and of a ply table (type 95, 11 words an entry) after their identification
    records are table places: an entry given 0, the entry before's grid or element, an id
    no entry holds, and for a ply the first entry's element (whose plies ended)."""
    damage_sweep = load_sweep(source)
    failures = []

    def ident(etype, width):
        words = [0] * 146
        words[0], words[2], words[9] = 11, etype, width
        return struct.pack("<146i", *words)

    def entries(ids, width):
        return b"".join(struct.pack("<i", i) + b"\0" * (4 * width - 4) for i in ids)

    data = records(struct.pack("<i", 7), ident(0, 8), entries([13, 23, 33, 43], 8),
                   ident(95, 11), entries([160, 160, 170, 170, 230, 230], 11))
    places = {at: (old, news) for at, _, old, news in damage_sweep.table_places(data).entries}
    nodes = 12 + 8 + 584 + 4
    plies = nodes + 4 * 32 + 8 + 584 + 8
    want = {
        nodes + 32: (23, [0, 13, 53]),
        nodes + 64: (33, [0, 23, 53]),
        nodes + 96: (43, [0, 33, 53]),
        plies + 44: (160, [0, 240]),
        plies + 44 * 2: (170, [0, 160, 240]),
        plies + 44 * 4: (230, [0, 160, 170, 240]),
    }
    for at, expected in want.items():
        if places.get(at) != expected:
            failures.append("entry id word at byte %d: expected %s, got %s (places %s)" % (
                at, expected, places.get(at), places))
    return failures


def number_cases(source, build, root):
    """A number table with a gap (1, 2, 4, 5, 7): among its copies an entry made the free
    number 3, which the stand-in reads as no value without a word (silent); a table numbered
    1 to its count has no free number, and the copy list says so."""
    failures = []
    data = os.path.join(root, "data", "numbers")
    os.makedirs(data)

    def model(numbers):
        values = [0] + [11 * (k + 1) for k in range(len(numbers) - 1)]
        return records(struct.pack("<i", len(numbers)), struct.pack("<5i", *numbers),
                       struct.pack("<5i", *reversed(numbers)), struct.pack("<5i", *values))
    for name, numbers in (("gaps.num", [1, 2, 4, 5, 7]), ("whole.num", [1, 2, 3, 4, 5])):
        with open(os.path.join(data, name), "wb") as f:
            f.write(model(numbers))
    table = 12 + 4  # the results number table's payload
    command = [sys.executable, os.path.join(source, "tools", "damage_sweep.py"),
               "--build", build, "--data", os.path.join(root, "data"), "--formats", "numbers",
               "--timeout", "3", "-j", "4"]
    listing = subprocess.run(command + ["--list"], capture_output=True, text=True).stdout
    free = "int32le %d 3" % (table + 4)
    if not re.search(r"^numbers/gaps.num %s$" % free, listing, re.M):
        failures.append("no copy of gaps.num with the free number 3:\n" + listing)
    if re.search(r"^# numbers/gaps.num: the number table at byte %d " % table, listing, re.M):
        failures.append("gaps.num's table said to be numbered without gaps:\n" + listing)
    if not re.search(r"^# numbers/whole.num: the number table at byte %d \(5 entries\) is "
                     r"numbered without gaps" % table, listing, re.M):
        failures.append("whole.num's table not said to be numbered without gaps:\n" + listing)
    run = subprocess.run(command + ["--case", "numbers/gaps.num " + free], capture_output=True,
                         text=True)
    shown = re.search(r"^numbers/gaps.num %s: (\w+)" % free, run.stdout, re.M)
    if not shown or shown.group(1) != "silent":
        failures.append("%s: expected silent, got %s\n%s" % (
            free, shown.group(1) if shown else "nothing", run.stdout + run.stderr))
    return failures


def clean_ends(source, root):
    """Where a cut or a missing member leaves a whole shorter file: the blanks after an ASCII
    results record, and the last member of a family whose members end with their marker."""
    sys.path.insert(0, os.path.join(source, "tools"))
    import damage_sweep
    failures = []
    fil = b"*I 12I 41900I 12*I 12I 42001      \n" + b" " * 20 + b"\n"
    ends = {fil.index(b"001") + 3 + 2: True, len(fil) - 5: True,
            fil.index(b"42001") + 2: False, fil.index(b"*I 12I 42001") + 3: False}
    for n, expected in ends.items():
        if damage_sweep.ends_clean("run.fil", fil, n) != expected:
            failures.append("a .fil cut at %d: clean end %s expected" % (n, expected))
    family = os.path.join(root, "data", "family")
    os.makedirs(family)
    marker = struct.pack("<f", -999999.0)
    members = {"d3plot": marker + b"\0" * 8, "d3plot01": b"\1" * 8 + marker,
               "d3plot02": b"\1" * 12}
    for name, content in members.items():
        with open(os.path.join(family, name), "wb") as f:
            f.write(b"\7" * 16 + content)
    for name, expected in (("family/d3plot02", True), ("family/d3plot01", False)):
        if damage_sweep.family_tail(os.path.join(root, "data"), name) != expected:
            failures.append("%s left out: the last member %s" % (name, expected))
    with open(os.path.join(family, "d3plot01"), "wb") as f:
        f.write(b"\7" * 24)  # no marker: the member before the last may be cut
    if damage_sweep.family_tail(os.path.join(root, "data"), "family/d3plot02"):
        failures.append("a family whose member before the last ends without its marker")
    return failures


def deck_cases(command, root):
    """An Abaqus deck has no end card: a copy cut inside a line (inside its leading blanks,
    or inside a number of a data line, whose last line then has no line end), or at a line
    end inside a part or step it opened, is a cut a reader can tell, so the planted reader
    that opens it without a word is silent; one cut at a line end outside every block, or
    inside a parameter's value of a keyword line there, reads as a whole shorter deck."""
    failures = []
    folder = os.path.join(root, "data", "decks")
    os.makedirs(folder)
    deck = ("*Heading\nrow 1\n*Part, name=P\nrow 2\nrow 3\n*End Part\n** a note\n"
            "*Node, nset=Inner\nrow 12\n*Step\nrow 4\n*End Step\nrow 5\n")
    write(os.path.join(folder, "model.inp"), deck)
    at = deck.index
    cases = {
        at("row 3"): "silent",                   # a line end inside the part
        at("row 4") + 4: "silent",               # inside a data line of the step
        at("*End Part") + 4: "silent",           # inside the keyword that ends the part
        at("** a note") + 4: "shorter",          # inside a comment outside every block
        at("*Node"): "shorter",                  # a line end outside every block
        at("*Node") + 2: "silent",               # inside a keyword line
        at("row 12") + 5: "silent",              # inside a number: no line end
        at("Inner") + 3: "shorter",              # inside a parameter's value
        at("row 12") + 3: "silent",              # inside a line, before its number
        at("*Step") + len("*Step\n"): "silent",  # a line end inside the step
        at("row 5"): "shorter",                  # after the step's end
    }
    arguments = []
    for n in cases:
        arguments += ["--case", "decks/model.inp cut %d" % n]
    out = subprocess.run(command + arguments, capture_output=True, text=True).stdout
    for n, expected in cases.items():
        shown = re.search(r"^decks/model.inp cut %d: (\w+)" % n, out, re.M)
        if not shown or shown.group(1) != expected:
            failures.append("deck cut at %d (%r): expected %s, got %s" % (
                n, deck[max(0, n - 12):n], expected, shown.group(1) if shown else "nothing"))
    # A deck without parts written with leading blanks: a cut inside the blanks that begin
    # a line, one blank or several, leaves a last line of blanks alone, no line of the deck.
    flat = ("*Heading\n*Node\n      1,  0.0,  0.0\n      2,  1.0,  0.0\n"
            "*Element, type=T2D2, elset=E\n      1,  1,  2\n      2,  2,  1\n"
            "*Elset, elset=F\n      1,  2\n*Material, name=Mat\n")
    write(os.path.join(folder, "flat.inp"), flat)
    at = flat.index
    flats = {
        at("      2,  2,") + 1: "silent",        # one blank of an element line
        at("      2,  2,") + 3: "silent",        # three blanks
        at("      1,  2\n") + 4: "silent",       # the blanks of a set line
        at("      2,  1.0") + 2: "silent",       # the blanks of a node line
        at("      2,  1.0") + 10: "silent",      # inside a number of a data line
        at("*Elset"): "shorter",                 # a line end
        at("*Material") + 17: "shorter",         # inside a parameter's value
    }
    arguments = []
    for n in flats:
        arguments += ["--case", "decks/flat.inp cut %d" % n]
    out = subprocess.run(command + arguments, capture_output=True, text=True).stdout
    for n, expected in flats.items():
        shown = re.search(r"^decks/flat.inp cut %d: (\w+)" % n, out, re.M)
        if not shown or shown.group(1) != expected:
            failures.append("flat deck cut at %d (%r): expected %s, got %s" % (
                n, flat[max(0, n - 12):n], expected, shown.group(1) if shown else "nothing"))
    # A universal file's last line of blanks without its line end is the delimiter of the
    # next dataset cut short; cut on the closing delimiter's line end it is whole.
    sweep = load_sweep(os.path.dirname(os.path.dirname(command[1])))
    unv = b"    -1\n  2411\n 1 2 3\n    -1\n    -1\n  2412\n 4 5\n    -1\n"
    closed = unv.index(b"    -1\n    -1\n  2412") + len(b"    -1\n")
    for name in ("model.unv", "model.neu"):
        for blanks in range(4):
            if sweep.ends_clean(name, unv, closed + blanks) != (blanks == 0):
                failures.append("%s cut %d blanks into the next delimiter: clean end %s" % (
                    name, blanks, blanks == 0))
    return failures


def load_sweep(source):
    sys.path.insert(0, os.path.join(source, "tools"))
    import damage_sweep
    return damage_sweep


def card_cases(source):
    """A NASTRAN card continued on a line of numbers heads no table of counts: its integers
    are ids, which a copy may change to another sound deck; a keyword line above a table of
    numbers in another text file gives its integers as counts."""
    sys.path.insert(0, os.path.join(source, "tools"))
    import damage_sweep
    failures = []
    card = b"CQUAD8\t60\t4\t4\t15\t61\t60\t\t63\n\t62\t64\t65\n"
    for name, counted in (("geom.inc", False), ("deck.bdf", False), ("model.unv", True)):
        counts = damage_sweep.text_structure(name, card)[2]
        if bool(counts) != counted:
            failures.append("%s: counts %s" % (name, counts))
    return failures


def usage_cases(command):
    """Usage errors end with the usage status and one line that names what is wrong, never
    a traceback; every option's help says what it does, with its default where it has one."""
    failures = []
    wrong = {
        ("--case", "rows/model.txt bogus 12"): "bogus",
        ("--case", "rows/nosuch.txt cut 100"): "nosuch.txt",
        ("--case", "rows/model.txt cut abc"): "abc",
        ("--case", "rows/model.txt zero 4"): "zero",
        ("--formats", "rwos"): "rwos",
        ("-j", "0"): "--jobs",
    }
    for args, named in wrong.items():
        run = subprocess.run(command + list(args), capture_output=True, text=True)
        lines = run.stderr.strip().splitlines()
        if run.returncode != 2 or "Traceback" in run.stderr or len(lines) != 1 \
                or named not in lines[0]:
            failures.append("%s: status %d, expected 2 and one line naming %s:\n%s" % (
                " ".join(args), run.returncode, named, run.stderr))
    shown = subprocess.run(command + ["--help"], capture_output=True, text=True).stdout
    options = re.findall(r"add_argument\(\s*\"(--[a-z-]+)\"", open(os.path.join(
        os.path.dirname(command[1]), "damage_sweep.py")).read())
    for option in options:
        entry = re.search(r"^  (?:-\w[^,]*, )?%s\b(.*?)(?=^  -|^\S|\Z)" % re.escape(option),
                          shown, re.M | re.S)
        if not entry or len(entry.group(1).split()) < 3:
            failures.append("--help says nothing of %s" % option)
    for option, default in (("--jobs", "6"), ("--timeout", "30"), ("--data", "/")):
        if not re.search(r"%s\b.*?\(default: %s" % (re.escape(option), re.escape(default)),
                         shown, re.S):
            failures.append("--help gives no default of %s" % option)
    return failures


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
        failures += usage_cases(command)
        failures += card_cases(source)
        failures += deck_cases(command, root)
        failures += binary_cases(source, build, root)
        failures += number_cases(source, build, root)
        failures += state_cases(source, build, root)
        failures += entry_cases(source)
        failures += clean_ends(source, root)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
