#!/usr/bin/env python3
"""Opens damaged copies of real solver files through the program and sorts what it does.

    tools/damage_sweep.py [--build DIR] [--data DIR] [--formats F,...] [--sample N]
                          [--seed N] [-j N] [--timeout S] [--budget S] [--roads R,...]
                          [--case COPY]... [--keep DIR] [--list]

Every file below the data folder (default $PX_REAL_DATA, else /work/shared/data/real; one
folder per format) is copied with damage: cut at every record or block boundary and a few
bytes either side (the length words of binary files written as Fortran records, the block
and keyword lines of text files, packet headers, record marks; else the pages of a paged
file), cut at evenly spaced offsets, with a size or count word changed, with a run of zero
bytes, with one digit of a table changed to a letter, and with the id word of an entry of a
node-result or ply table changed (another grid's or element's, none, one the file lacks).
Each copy lies in a folder of its own beside links to the rest of its folder (a family, a
deck and its include file), and is opened through `kxdbdump FILE` (with every state of a
file that holds more than one) and through `PyxQuarn -c` with "database add" and "case
database", each within the time limit. A file that changes what another file of its folder
shows (a later member of a family, an included deck) is opened through that file too, and
also left out.

Each copy is then one of:
  refused   - a road refused it, with the line that says why (those whose line names no
              place, no byte, line, record or block, are counted apart as "vague");
  warned    - it opened, and a road said something the whole file does not make it say;
  same      - it opened and kxdbdump shows the whole file's counts, names and values;
  shorter   - a text file cut where a block ends (a NASTRAN deck anywhere before its end
              card, an Abaqus deck at a line end outside any part, instance, assembly or
              step, or inside a parameter's value of its last keyword line there), opening
              as a whole shorter
              file: universal files, decks and ASCII results announce no count and no end;
              a copy cut inside any other line, or inside a block it opened, is one a
              reader can tell, and opened without a word it is silent;
  values    - a binary file with zeroed bytes or a changed word that is no record length,
              opening with the whole file's counts and names and other values: other
              sound values to any reader;
  unshown   - every road refuses the whole file too (a file the program does not show), so
              only a crash or a hang of its copies counts;
and a fault:
  silent    - it opened without a word, kxdbdump showing other values or fewer results,
              or the program opening without a word what kxdbdump refuses;
  crash     - a road ended on a signal, with status 134 or 139, or with a sanitizer report;
  hang      - a road ran past the time limit.
The counts per format are printed, then every fault with the lines that repeat it. The exit
status is 1 when there is a fault, 2 on a usage error.

COPY names one copy, as the fault list prints it: "FILE[@ENTRY] KIND ARGS", FILE below the
data folder, ENTRY the file of its folder opened when it is not FILE itself, and KIND one of
  cut N                  the first N bytes
  zero OFFSET LENGTH     LENGTH bytes from OFFSET set to zero
  int32le|int32be|int64le|int64be OFFSET VALUE   the word at OFFSET set to VALUE
  char OFFSET C          the byte at OFFSET set to the character C
  splice OFFSET LENGTH TEXT  LENGTH bytes from OFFSET replaced by TEXT
  missing                the file left out (a member of a family, an included file)
--keep DIR keeps each copy's folder below DIR (and prints the commands that open it);
--list prints the copies that would be opened and opens none.
"""
import argparse
import os
import random
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTCOMES = ["refused", "vague", "warned", "same", "shorter", "values", "unshown", "silent", "crash", "hang"]
FAULTS = ["silent", "crash", "hang"]
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread|UndefinedBehavior)Sanitizer|"
                       r"runtime error: |SUMMARY: \w+Sanitizer")
# A refusal names where the damage is when its line has a number and a word of place.
PLACE = re.compile(r"\b(byte|bytes|offset|line|lines|record|records|block|packet|dataset|"
                   r"field|card|section|member|word|position|page|node|entry|table|set|"
                   r"state|step|ends?|cut|short|truncated|premature)\b", re.I)
EXIT_SKIPPED = 77


# --- What a file is made of -------------------------------------------------------------

def is_text(data):
    head = data[:65536]
    if not head:
        return True
    if b"\0" in head:
        return False
    printable = sum(1 for b in head if 32 <= b < 127 or b in (9, 10, 13))
    return printable >= 0.97 * len(head)


def fortran_records(data):
    """The records of a file written as Fortran records (a length word either side of
    each), as (start, payload, length, word size, endianness), when such a walk holds at
    least three records and most of the file; else an empty list."""
    best = []
    for size, fmt in ((4, "<i"), (4, ">i"), (8, "<q"), (8, ">q")):
        records, at = [], 0
        while at + 2 * size <= len(data):
            (length,) = struct.unpack_from(fmt, data, at)
            end = at + size + length
            if length < 0 or end + size > len(data):
                break
            if struct.unpack_from(fmt, data, end)[0] != length:
                break
            records.append((at, at + size, length, size, fmt[0]))
            at = end + size
        if len(records) >= 3 and at >= len(data) // 2 and len(records) > len(best):
            best = records
    return best


def word_records(data, endian="<"):
    """The records of a file written as word records: a length word counting the record's
    words, a flag word, the words, and the length word again; zero words may lie between.
    (start, payload, length in bytes) for each, when the walk covers most of the file."""
    count = len(data) // 4
    if count < 8:
        return []
    words = struct.unpack_from("%s%di" % (endian, count), data)
    records, at = [], 0
    while at + 3 <= count:
        length = words[at]
        if 0 < length and at + 2 + length < count and words[at + 2 + length] == length:
            records.append((at * 4, at * 4 + 8, length * 4))
            at += 3 + length
        else:
            at += 1
    covered = sum(r[2] for r in records)
    return records if len(records) >= 3 and covered >= len(data) // 2 else []


class TablePlaces(tuple):
    """The four lists of table_places, `gapless`: the number tables numbered without
    gaps, as (offset, entries), where no free number below the highest can be given, and
    `entries`: the id words of result entries (entry_places)."""
    gapless = ()
    entries = ()

    def all(self):
        """Every place, of the four lists and the entries."""
        return [p for kind in self for p in kind] + list(self.entries)


# The element types of the layered shells whose entries list their plies.
PLY_TYPES = (95, 96, 97, 98, 232, 233)


def entry_places(data, tables):
    """The id words of the entries of OUTPUT2 node-result and ply tables: each data record
    after an identification record (146 words) of a grid table (element type 0, 8 or 14
    words an entry) or of a layered shell's ply table, its entries' first words an id
    times 10 plus a device code. A few entries of each are given 0, the id of the entry
    before it of another grid or element (a grid twice, a ply between another element's
    plies), the first entry's id (an element whose plies ended) and an id no entry holds
    (a grid or element the model lacks), as (offset, word format, old value, new values)."""
    out = []
    ident = None
    for payload, length, endian in tables:
        count = length // 4
        if count == 146:
            ident = struct.unpack_from(endian + "146i", data, payload)
            continue
        if ident is None or count < 2:
            continue
        width, etype = ident[9], ident[2]
        node = etype == 0 and width in (8, 14)
        if not (node or etype in PLY_TYPES) or width < 2 or count % width or count < 2 * width:
            ident = None
            continue
        fmt = endian + "i"
        ids = [struct.unpack_from(fmt, data, payload + 4 * width * k)[0]
               for k in range(count // width)]
        ident = None
        if any(i < 10 for i in ids):
            continue
        free = (max(ids) // 10 + 1) * 10 + ids[0] % 10
        for k in spread(range(1, len(ids)), 3):
            other = next((i for i in reversed(ids[:k]) if i != ids[k]), None)
            news = {0, free}
            if other is not None:
                news.add(other)
            if not node and ids[0] != ids[k]:
                news.add(ids[0])
            out.append((payload + 4 * width * k, fmt, ids[k], sorted(news - {ids[k]})))
    return out


def table_places(data):
    """The words of a binary file's tables that a copy may change to damage the table
    rather than a value, in four lists (positions, numbers, heads, keys) of (offset, word
    format, old value, new values).
    - A table of positions (ascending offsets into the file, in bytes or in words): an
      entry made its predecessor (a record read twice) or one less (a record missed).
    - A table of numbers (distinct positive ids): an entry made 0, its neighbour's number
      and a number no entry holds below the highest (the smallest free one), which a
      reader finds only against the numbers its model holds; a table numbered without
      gaps has none and is named in `gapless`.
    - The head of a results table (a record of 146 words, its layout words) and a record
      key (a record holding one negative word): made one more, one less and 0."""
    positions, numbers, heads, keys = [], [], [], []
    gapless = []
    if is_text(data):
        return TablePlaces((positions, numbers, heads, keys))
    size = len(data)
    tables = []
    for start, payload, length, wsize, endian in fortran_records(data):
        if wsize == 4:
            tables.append((payload, length, endian))
    if not tables:
        tables = [(payload, length, "<") for _, payload, length in word_records(data)]
    for payload, length, endian in tables:
        fmt = endian + "i"
        count = min(length // 4, 100000)
        if count < 1:
            continue
        words = struct.unpack_from("%s%di" % (endian, count), data, payload)
        if count == 1 and words[0] < 0:
            keys.append((payload, fmt, words[0], sorted({words[0] + 1, words[0] - 1, 0} -
                                                        {words[0]})))
            continue
        if count == 146:
            for k in (2, 9):
                if 0 < words[k] < 10 ** 7:
                    heads.append((payload + 4 * k, fmt, words[k],
                                  sorted({words[k] + 1, words[k] - 1, 0} - {words[k]})))
            continue
        if count < 3:
            continue
        used = [(k, v) for k, v in enumerate(words) if v != 0]
        if len(used) < 2 or any(v < 0 for _, v in used):
            continue
        values = [v for _, v in used]
        ascending = all(a < b for a, b in zip(values, values[1:]))
        if ascending and values[-1] < size and values[0] > payload // 4 - 1 and \
                values[-1] > size // 16:
            # The last entry too: the set a reader would read twice or lose at the end.
            for i in sorted(set(spread(range(1, len(used)), 4)) | {len(used) - 1}):
                k, v = used[i]
                positions.append((payload + 4 * k, fmt, v,
                                  sorted({values[i - 1], v - 1} - {v})))
        elif len(used) == count and count >= 4 and len(set(values)) == count and \
                max(values) < 10 ** 8:
            free = {n for n in range(1, count + 1)} - set(values) if max(values) > count else set()
            free = {min(free)} if free else set()
            if not free:
                gapless.append((payload, count))
            for k, v in spread(used[1:], 3):
                numbers.append((payload + 4 * k, fmt, v,
                                sorted(({0, words[k - 1]} | free) - {v})))
    places = TablePlaces((positions, numbers, heads, keys))
    places.gapless = tuple(gapless)
    places.entries = tuple(entry_places(data, tables))
    return places


def patran_headers(data):
    """The offsets of the packet header lines of a Patran neutral file: a header is the
    packet type in two columns and eight-column fields, the fourth of them the number of
    the packet's continuation lines."""
    lines = line_starts(data)
    heads, i = [], 0
    while i < len(lines):
        start = lines[i]
        end = lines[i + 1] if i + 1 < len(lines) else len(data)
        text = data[start:end].decode("latin-1")
        try:
            int(text[0:2])
            cards = int(text[18:26])
        except ValueError:
            return []
        heads.append(start)
        i += 1 + max(cards, 0)
    return heads if len(heads) >= 2 else []


def line_starts(data):
    starts = [0]
    at = data.find(b"\n")
    while at >= 0:
        if at + 1 < len(data):
            starts.append(at + 1)
        at = data.find(b"\n", at + 1)
    return starts




def text_structure(name, data):
    """Block or keyword lines (their offsets), lines of numbers only (their offsets and
    ends), and the integer fields of the keyword lines (offset, text)."""
    keyword_lines, tables, counts = [], [], []
    cards = name.lower().endswith(NASTRAN_DECKS)
    starts = line_starts(data)
    if name.endswith(".neu"):
        patran = patran_headers(data)
    else:
        patran = []
    patran_set = set(patran)
    kinds = []
    for i, start in enumerate(starts):
        end = starts[i + 1] if i + 1 < len(starts) else len(data)
        line = data[start:end]
        stripped = line.strip()
        if not stripped:
            kinds.append((start, end, "blank"))
            continue
        first = stripped[:1]
        if start in patran_set:
            kinds.append((start, end, "keyword"))
        elif first == b"(" and re.fullmatch(rb"\([\d\w.,]*\)", stripped):
            kinds.append((start, end, "layout"))  # the Fortran layout of the lines below
        elif first.isalpha() or first in b"*(<$#" or stripped in (b"-1", b"-1,"):
            kinds.append((start, end, "keyword"))
        elif re.fullmatch(rb"[\d\s.,eEdD+-]*\d[\d\s.,eEdD+-]*", stripped):
            kinds.append((start, end, "table"))
        else:
            kinds.append((start, end, "other"))
    for i, (start, end, kind) in enumerate(kinds):
        if kind == "table":
            tables.append((start, end))
        if kind != "keyword":
            continue
        keyword_lines.append(start)
        # The integers of a line that heads a table are mostly its sizes and counts; those
        # of other keyword lines are as often types and ids, which a copy may change soundly.
        # A NASTRAN card continued on a line of numbers heads no table: its integers are ids.
        below = [k for _, _, k in kinds[i + 1:i + 4] if k != "blank"]
        if not cards and (below[:1] == ["table"] or below[:2] == ["layout", "table"]):
            line = data[start:end]
            for m in re.finditer(rb"(?<![\w.+-])\d+(?![\w.])", line):
                counts.append((start + m.start(), m.group().decode()))
    if name.endswith(".fil"):
        # An ASCII results file runs its records on without line ends: each begins with '*'.
        keyword_lines = sorted(set(keyword_lines) |
                               {m.start() for m in re.finditer(rb"\*", data)})
    return keyword_lines, tables, counts


NASTRAN_DECKS = (".bdf", ".dat", ".inc", ".nas")
ABAQUS_DECKS = (".inp",)
# Files whose last line of blanks without its line end is the next line cut short.
BLANK_CUTS = ABAQUS_DECKS + (".unv", ".univ", ".uff", ".neu")
DECKS = ABAQUS_DECKS + NASTRAN_DECKS
END_CARD = re.compile(rb"^[ \t]*ENDDATA", re.M | re.I)
ABAQUS_KEYWORD = re.compile(rb"^[ \t]*\*(?!\*)([^,\r\n]*)", re.M)
ABAQUS_BLOCKS = {b"PART": b"ENDPART", b"INSTANCE": b"ENDINSTANCE", b"ASSEMBLY": b"ENDASSEMBLY",
                 b"STEP": b"ENDSTEP"}


def abaqus_open_blocks(head):
    """The blocks (*PART, *INSTANCE, *ASSEMBLY, *STEP) an Abaqus deck cut to head opened
    and has not ended, the innermost last."""
    open_blocks = []
    ends = {end: block for block, end in ABAQUS_BLOCKS.items()}
    for m in ABAQUS_KEYWORD.finditer(head):
        if head.find(b"\n", m.start()) < 0:
            continue  # the keyword line cut: it names no whole keyword
        keyword = re.sub(rb"\s+", b"", m.group(1)).upper()
        if keyword in ABAQUS_BLOCKS:
            open_blocks.append(keyword)
        elif keyword in ends and ends[keyword] in open_blocks:
            at = len(open_blocks) - 1 - open_blocks[::-1].index(ends[keyword])
            del open_blocks[at:]
    return open_blocks


def abaqus_cut_word(data, n):
    """Whether an Abaqus deck cut at n ends between two characters of a parameter's value
    of a keyword line. Its last line reads as a whole keyword line with another value (set
    "Inter" of "Internal"), which no reader can tell from one. A data line cut inside a
    number is a cut a reader can tell: every deck ends on a keyword or comment line with its
    line end, so a last data line without one is no whole line."""
    line = data[data.rfind(b"\n", 0, n) + 1:n].lstrip()
    if not line or line[:1] != b"*" or b"=" not in line:
        return False
    value = rb"[\w.+-]"
    return bool(re.fullmatch(value, data[n - 1:n])) and bool(re.fullmatch(value, data[n:n + 1]))


def ends_clean(name, data, n):
    """Whether a text file cut to n bytes ends where a whole file may: after a block's
    closing line or before a keyword line, or before a record of an ASCII results file.
    Universal files, decks and such results announce no count and no end, so such a copy
    is a whole shorter file to any reader. A NASTRAN deck (whose last card, cut, may read
    as another sound card) is one wherever it is cut, unless its end card is cut off; an
    Abaqus deck only at a line end, or inside a parameter's value of its last keyword line,
    outside the blocks it opened. In an Abaqus deck, a universal and a neutral file a cut in the blanks that
    begin a line is inside that line."""
    if not is_text(data) or n >= len(data):
        return False
    if name.lower().endswith(NASTRAN_DECKS):
        return not END_CARD.search(data, n)
    if name.endswith(".fil"):
        # An ASCII results file runs its records on within the lines: a cut before a record
        # or in the blanks after one, up to the next record or the end, leaves whole records.
        following_record = data.find(b"*", n)
        return not data[n:following_record if following_record >= 0 else len(data)].strip()
    eol = data.find(b"\n", n)
    if eol >= 0 and not data[n:eol].strip() and data[:n].rfind(b"\n") < n - 1:
        # Only the line's end (or blanks) cut off: the line itself is whole.
        n = eol + 1
    head = data[:n]
    last_end = head.rfind(b"\n")
    partial = head[last_end + 1:].lstrip()
    if partial.startswith((b"$", b"#", b"**")):
        # Inside a comment line: as clean as the line's start.
        return ends_clean(name, data, last_end + 1)
    if partial or (name.lower().endswith(BLANK_CUTS) and head[last_end + 1:].strip(b"\r")):
        # Inside a line; in a deck, universal or neutral file inside its leading blanks too
        # (a last line of blanks without its line end is no line of such a file, whose
        # lines begin with the blanks of their columns); unless it is an Abaqus deck's
        # keyword line cut inside a parameter's value outside any block, which reads as
        # another whole one.
        return (name.lower().endswith(ABAQUS_DECKS) and not abaqus_open_blocks(head)
                and abaqus_cut_word(data, n))
    if name.lower().endswith(ABAQUS_DECKS):
        # An Abaqus deck has no end card: cut at a line end, it is a whole shorter deck
        # unless it ends inside a part, an instance, the assembly or a step it opened.
        return not abaqus_open_blocks(head)
    rest = data[last_end + 1:]
    following = rest.lstrip(b" \t\r").split(b"\n", 1)[0].strip()
    previous = head[:last_end].rsplit(b"\n", 1)[-1].strip()
    if previous in (b"-1", b"-1,"):
        return True
    # Before a keyword line, a comment, a block's closing line or a section in parentheses
    # (not the layout line of a table below a header).
    layout = re.fullmatch(rb"\([\d\w.,]*\)", following)
    return bool(following) and (following[:1].isalpha() or following[:1] in b"*/$"
                                or following in (b"-1", b"-1,")
                                or (following[:1] == b"(" and not layout))


END_MARKERS = (struct.pack("<f", -999999.0), struct.pack(">f", -999999.0))


def ends_with_marker(data):
    """Whether a member of a family ends with the end marker (its last word that is not zero),
    as every member of a d3plot family does: the member is whole by itself."""
    end = len(data.rstrip(b"\0"))
    end += (-end) % 4
    return end >= 4 and data[end - 4:end] in END_MARKERS


def family_tail(data_root, member):
    """Whether a file is the last member of a numbered family ("name", "name01", ...) whose
    member before it ends with its own end marker: left out, the family is a whole shorter
    one, as a run stopped a member earlier writes it."""
    folder = os.path.join(data_root, os.path.dirname(member))
    m = re.fullmatch(r"(.*?)(\d+)", os.path.basename(member))
    if not m:
        return False
    base, number = m.group(1), int(m.group(2))
    numbers = [int(x.group(1)) for x in (re.fullmatch(re.escape(base) + r"(\d+)", f)
                                         for f in os.listdir(folder)) if x]
    if number != max(numbers):
        return False
    previous = [f for f in os.listdir(folder)
                if f == base and number == 1 or
                re.fullmatch(re.escape(base) + r"0*%d" % (number - 1), f)]
    if not previous:
        return False
    with open(os.path.join(folder, previous[0]), "rb") as f:
        return ends_with_marker(f.read())


def in_values(data, case, tables=None):
    """Whether the damage of a binary file may lie in its values alone: zeroed bytes, or a
    word changed that is no record's length word and no word of a table (`tables`, the
    offsets of table_places when known). Zeroed or changed values of a binary array are
    other sound values to any reader; a table entry changed is damage a reader can see."""
    if is_text(data) or not (case.kind == "zero" or case.kind.startswith("int")):
        return False
    if case.kind == "zero":
        return True
    at = int(case.args[0])
    if tables is None:
        tables = {p[0] for p in table_places(data).all()}
    if at in tables:
        return False
    return all(at not in (r[0], r[1] + r[2]) for r in fortran_records(data))


def spread(items, n):
    """At most n items, evenly taken from the list (none for n = 0)."""
    if n <= 0:
        return []
    if len(items) <= n:
        return list(items)
    return [items[(i * len(items)) // n] for i in range(n)]


def damages(name, data, limits, tables=None):
    """The damaged copies of a file as (kind, args) in the COPY form of --case; tables the
    file's table_places when they are known already."""
    size = len(data)
    out = []
    cut_points = set()
    boundaries, words, digits = [], [], []
    text = is_text(data)
    if text:
        keyword_lines, tables, counts = text_structure(name, data)
        boundaries = keyword_lines
        for at, old in spread(counts, limits.words):
            value = int(old)
            for new in sorted({value + 1, max(value - 1, 0), 0, 999999999} - {value}):
                new_text = str(new)
                if len(new_text) < len(old):
                    new_text = new_text.rjust(len(old))
                    out.append(("splice", [at, len(old), new_text]))
                else:
                    # Wider: eats the blanks before it, so that fixed columns stay.
                    lead = 0
                    while (lead < len(new_text) - len(old) and at - lead - 1 >= 0
                           and data[at - lead - 1:at - lead] == b" "):
                        lead += 1
                    out.append(("splice", [at - lead, len(old) + lead, new_text]))
        for start, end in spread(tables, limits.chars):
            line = data[start:end]
            places = [i for i, b in enumerate(line) if 48 <= b <= 57]
            if places:
                digits.append(start + places[len(places) // 2])
    else:
        records = fortran_records(data)
        if records:
            boundaries = [r[0] for r in records] + [r[1] for r in records]
            for start, payload, length, wsize, endian in spread(records, limits.words):
                kind = "int%d%s" % (wsize * 8, "le" if endian == "<" else "be")
                for new in sorted({length + wsize, max(length - wsize, 0), 0,
                                   2 ** 31 - 1} - {length}):
                    out.append((kind, [start, new]))
                if length >= wsize:
                    fmt = ("<" if endian == "<" else ">") + ("i" if wsize == 4 else "q")
                    (count,) = struct.unpack_from(fmt, data, payload)
                    if 0 < count < 10 ** 7:
                        for new in sorted({count + 1, count - 1, 2 ** 31 - 1} - {count}):
                            out.append((kind, [payload, new]))
        else:
            for page in (4096, 2048, 512):
                if size % page == 0 and size > page:
                    boundaries = list(range(page, size, page))
                    break
            # Small whole words near the start are mostly sizes and counts.
            candidates = []
            for at in range(0, min(size, 1024) - 3, 4):
                (value,) = struct.unpack_from("<i", data, at)
                if 0 < value < 10 ** 7:
                    candidates.append((at, value))
            for at, value in spread(candidates, limits.words):
                for new in sorted({value + 1, value - 1, 0, 2 ** 31 - 1} - {value}):
                    out.append(("int32le", [at, new]))
        kinds = tables if tables is not None else table_places(data)
        share = -(-limits.tables // len(kinds))
        for at, fmt, old, news in [p for places in kinds for p in spread(places, share)] + \
                spread(list(getattr(kinds, "entries", ())), share):
            kind = "int32" + ("le" if fmt[0] == "<" else "be")
            for value in news:
                out.append((kind, [at, value]))
        # Cut a few bytes short of the end: a last record or page missing its tail.
        for short in (1, 2, 4, 8, 16):
            if size > short:
                cut_points.add(size - short)
        # Numbers a binary file keeps as text (the hexadecimal fields of a node table).
        runs = [m for m in re.finditer(rb"[0-9A-Fa-f]{8,}", data)]
        for m in spread(runs, limits.chars):
            places = [m.start() + i for i, b in enumerate(m.group()) if 48 <= b <= 57]
            if places:
                digits.append(places[len(places) // 2])
    for at in spread(sorted(set(boundaries)), limits.boundaries):
        for delta in (-3, -1, 0, 1, 3):
            if 0 < at + delta < size:
                cut_points.add(at + delta)
    for i in range(1, limits.spread + 1):
        cut_points.add((i * size) // (limits.spread + 1))
    cut_points.discard(0)
    out += [("cut", [n]) for n in sorted(p for p in cut_points if 0 < p < size)]
    zero_at = spread(sorted(set(boundaries)), limits.zeros // 2)
    zero_at += [(i * size) // (limits.zeros // 2 + 1) for i in range(1, limits.zeros // 2 + 1)]
    for at in sorted(set(zero_at)):
        length = min(16, size - at)
        if length > 0 and data[at:at + length] != b"\0" * length:
            out.append(("zero", [at, length]))
    for at in sorted(set(digits)):
        out.append(("char", [at, "A"]))
    return out


def apply(data, kind, args):
    if kind == "cut":
        return data[:int(args[0])]
    if kind == "zero":
        at, length = int(args[0]), int(args[1])
        return data[:at] + b"\0" * length + data[at + length:]
    if kind == "char":
        at = int(args[0])
        return data[:at] + args[1].encode("latin-1")[:1] + data[at + 1:]
    if kind == "splice":
        at, length = int(args[0]), int(args[1])
        return data[:at] + args[2].encode("latin-1") + data[at + length:]
    m = re.fullmatch(r"int(32|64)(le|be)", kind)
    if m:
        fmt = ("<" if m.group(2) == "le" else ">") + ("i" if m.group(1) == "32" else "q")
        at, value = int(args[0]), int(args[1])
        if value >= 2 ** (int(m.group(1)) - 1):
            value -= 2 ** int(m.group(1))
        word = struct.pack(fmt, value)
        return data[:at] + word + data[at + len(word):]
    raise ValueError("unknown damage: " + kind)


# --- Copies and the roads that open them -------------------------------------------------

class Case:
    def __init__(self, member, entry, kind, args):
        self.member, self.entry, self.kind, self.args = member, entry, kind, args

    def name(self):
        where = self.member
        if self.entry != self.member:
            where += "@" + os.path.basename(self.entry)
        return " ".join([where, self.kind] + [shlex.quote(str(a)) for a in self.args])

    def format(self):
        return self.member.split("/")[0]


# The kinds of damage a copy may name, with the form of their arguments: "i" a whole number,
# "c" one character, "t" any text.
COPY_KINDS = {"cut": "i", "zero": "ii", "char": "ic", "splice": "iit", "missing": "",
              "int32le": "ii", "int32be": "ii", "int64le": "ii", "int64be": "ii"}


def parse_copy(text, data_root=None):
    """A copy as the fault list names it; a ValueError names what is wrong with it."""
    try:
        parts = shlex.split(text)
    except ValueError as e:
        raise ValueError("the copy \"%s\": %s" % (text, e))
    if len(parts) < 2:
        raise ValueError("a copy is FILE[@ENTRY] KIND ARGS, not \"%s\"" % text)
    member, _, entry = parts[0].partition("@")
    entry = os.path.join(os.path.dirname(member), entry) if entry else member
    kind, args = parts[1], parts[2:]
    form = COPY_KINDS.get(kind)
    if form is None:
        raise ValueError("the copy \"%s\": no kind of damage \"%s\" (one of %s)" % (
            text, kind, ", ".join(sorted(COPY_KINDS))))
    if len(args) != len(form):
        raise ValueError("the copy \"%s\": %s takes %d argument(s), not %d" % (
            text, kind, len(form), len(args)))
    for arg, f in zip(args, form):
        if f == "i" and not re.fullmatch(r"-?[0-9]+", arg):
            raise ValueError("the copy \"%s\": \"%s\" is no whole number" % (text, arg))
        if f == "c" and len(arg.encode("latin-1", "replace")) != 1:
            raise ValueError("the copy \"%s\": \"%s\" is not one character" % (text, arg))
    if data_root is not None:
        for name in {member, entry}:
            if not os.path.isfile(os.path.join(data_root, name)):
                raise ValueError("the copy \"%s\": no file %s in the data folder %s" % (
                    text, name, data_root))
    return Case(member, entry, kind, args)


def prepare_folder(data_root, case, folder, data=None, hide=None):
    """The case's folder: links to the other files of its folder and the damaged member
    (or, without data, a link to it too; `hide` leaves one file out)."""
    source = os.path.join(data_root, os.path.dirname(case.member))
    for name in os.listdir(source):
        path = os.path.join(source, name)
        if not os.path.isfile(path) or name == hide:
            continue
        if data is not None and name == os.path.basename(case.member):
            continue
        os.symlink(path, os.path.join(folder, name))
    if data is not None:
        with open(os.path.join(folder, os.path.basename(case.member)), "wb") as f:
            f.write(data)


class Run:
    def __init__(self, status, out, err, seconds, timed_out):
        self.status, self.out, self.err = status, out, err
        self.seconds, self.timed_out = seconds, timed_out

    def crashed(self):
        return (not self.timed_out and (self.status < 0 or self.status in (134, 139)
                                        or bool(SANITIZER.search(self.err))))


def run(command, folder, timeout, env):
    start = time.monotonic()
    try:
        p = subprocess.run(command, cwd=folder, env=env, capture_output=True, timeout=timeout)
        return Run(p.returncode, p.stdout.decode("utf-8", "replace"),
                   p.stderr.decode("utf-8", "replace"), time.monotonic() - start, False)
    except subprocess.TimeoutExpired as e:
        return Run(-999, (e.stdout or b"").decode("utf-8", "replace"),
                   (e.stderr or b"").decode("utf-8", "replace"), time.monotonic() - start, True)


def program_env(folder):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL",
                 "LC_NUMERIC", "LANG"):
        env.pop(name, None)
    for sub in ("home", "config", "data", "cache", "tmp"):
        os.makedirs(os.path.join(folder, ".run", sub), exist_ok=True)
    env.update(HOME=os.path.join(folder, ".run", "home"),
               XDG_CONFIG_HOME=os.path.join(folder, ".run", "config"),
               XDG_DATA_HOME=os.path.join(folder, ".run", "data"),
               XDG_CACHE_HOME=os.path.join(folder, ".run", "cache"),
               TMPDIR=os.path.join(folder, ".run", "tmp"))
    # A sanitized build reports without looking up names; the fault list says how to repeat.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                 "symbolize=0"]))
    return env


def command_file(entry):
    # The command file lies in .run/ beside the copy, and the program takes a relative
    # path from the command file's folder.
    name = os.path.basename(entry)
    return ("suppresserrordialog on\nproject new\ndatabase add ../%s\ncase activeselect\n"
            "case database %s\n" % (name, name))


# A state of the dump's metadata that is no group: the states kxdbdump is asked to read.
DUMP_STATE = re.compile(r"^>>KxDataStateInfo\n\s*m_iID:\s*(-?\d+)\n\s*m_iParentID:\s*-?\d+\n"
                        r"\s*m_bGroup:\s*0$", re.M)


def dump_states(out):
    """The ids of the states a dump's metadata lists (group states left out)."""
    return DUMP_STATE.findall(out)


def road_commands(build, entry, roads, states=()):
    name = os.path.basename(entry)
    commands = {}
    if "kxdbdump" in roads:
        commands["kxdbdump"] = [os.path.join(build, "kxdbdump"), name] + list(states)
    if "pyxquarn" in roads:
        commands["pyxquarn"] = [os.path.join(build, "PyxQuarn"), "-c", ".run/open.jxc"]
    return commands


def normalise(text, folder):
    text = text.replace(os.path.realpath(folder), "DIR").replace(folder, "DIR")
    return text


def open_folder(build, entry, folder, roads, timeout, states=None):
    """The runs of each road on the entry. kxdbdump reads every state of `states` (the
    whole file's, when it holds more than one; None: the states the file lists, every one
    when there are more than one); a copy that lists other states than those is read in
    the states it lists."""
    env = program_env(folder)
    with open(os.path.join(folder, ".run", "open.jxc"), "w") as f:
        f.write(command_file(entry))
    runs = {}
    for road, command in road_commands(build, entry, roads, states or ()).items():
        r = run(command, folder, timeout, env)
        r.out, r.err = normalise(r.out, folder), normalise(r.err, folder)
        if road == "kxdbdump" and dump_opened(r):
            listed = dump_states(r.out)
            wanted = listed if len(listed) > 1 else []
            if (states is None and wanted) or (states and listed != list(states)):
                again = road_commands(build, entry, [road], wanted)[road]
                r = run(again, folder, timeout, env)
                r.out, r.err = normalise(r.out, folder), normalise(r.err, folder)
        runs[road] = r
    return runs


# --- Sorting the outcomes ---------------------------------------------------------------

def program_lines(text):
    """The program's lines without the numbers that change from run to run (times)."""
    return {re.sub(r"\d+(\.\d+)?", "#", line).strip() for line in text.splitlines()
            if line.strip()}


def shown_text(r, road):
    """What a road shows of a file, without the times the program tells."""
    return program_lines(r.out + "\n" + r.err) if road == "pyxquarn" else r.out


def dump_opened(r):
    # Notes of the open (INFO, WARNING) may come before the dump's first line.
    return bool(re.search(r"^Database ", r.out, re.M))


def said_more(r, whole, road):
    """The lines a road says for the copy that it does not say for the whole file."""
    if road == "kxdbdump":
        keep = re.compile(r"^(WARNING|INFO|Result refused)|warn", re.I)
        mine = {l for l in (r.out + "\n" + r.err).splitlines() if keep.search(l)}
        theirs = set((whole.out + "\n" + whole.err).splitlines())
        return sorted(mine - theirs)
    return sorted(program_lines(r.out + "\n" + r.err) - program_lines(whole.out + "\n" + whole.err))


def refusal_line(r, road):
    """The line that says why a road refused, or None when it did not refuse."""
    if road == "kxdbdump":
        if r.status == 0:
            return None
        lines = r.out.splitlines()
        if dump_opened(r):
            # Opened, then a state or result could not be read: the lines of the errors.
            lines = [l for l in lines if not l.startswith((" ", ">>", "####", "State ",
                                                           "Database "))]
        # The error chain's last link is the whole message, its lines after the last rule.
        rules = [i for i, l in enumerate(lines) if l.startswith("----")]
        if rules:
            lines = lines[rules[-1] + 1:]
        lines = [l.strip() for l in lines if l.strip()]
        return "; ".join(lines) if lines else "(status %d, nothing said)" % r.status
    if r.status == 0:
        return None
    lines = [l for l in r.err.splitlines() if l.strip() and not l.startswith("Command: >")
             and "Error executing command file" not in l]
    return lines[-1] if lines else "(status %d, nothing said)" % r.status


def names_place(line, name):
    line = re.sub(r"DIR/\S*", "FILE", line).replace(name, "FILE")
    return bool(PLACE.search(line)) and bool(re.search(r"\d", line))


def sort_outcome(runs, whole, name, clean_end=False, in_values=False):
    """(outcome, the road it comes from, a line that shows it) for the copy of the file
    called name; clean_end when the copy is cut where a whole file may end, in_values when
    its damage may lie in values alone."""
    for road, r in runs.items():
        if r.timed_out:
            return "hang", road, "past the time limit (%.0f s)" % r.seconds
    for road, r in runs.items():
        if r.crashed():
            found = SANITIZER.search(r.err)
            return "crash", road, (found.group(0) if found else "status %d" % r.status)
    # A road that refuses the whole file tells nothing of its copies but a crash or a hang.
    live = [road for road in runs if refusal_line(whole[road], road) is None]
    if not live:
        return "unshown", next(iter(runs)), refusal_line(next(iter(runs.values())),
                                                         next(iter(runs))) or ""
    refusals = {road: refusal_line(runs[road], road) for road in live}
    words = {road: said_more(runs[road], whole[road], road) for road in live}
    for road in live:
        if refusals[road] is not None:
            if road == "pyxquarn" or dump_opened(runs[road]) or "pyxquarn" not in live:
                continue
            # The program opens without a word what the kit's road cannot open at all.
            if refusals["pyxquarn"] is None and not words["pyxquarn"]:
                return "silent", "pyxquarn", "opens; kxdbdump refuses: " + refusals[road]
    for road in live:
        if refusals[road] is not None:
            kind = "refused" if names_place(refusals[road], name) else "vague"
            return kind, road, refusals[road]
    for road in live:
        if words[road]:
            return "warned", road, words[road][0]
    if "kxdbdump" in live and runs["kxdbdump"].out != whole["kxdbdump"].out:
        shown = first_difference(whole["kxdbdump"].out, runs["kxdbdump"].out)
        if clean_end:
            return "shorter", "kxdbdump", shown
        if in_values and masked(runs["kxdbdump"].out) == masked(whole["kxdbdump"].out):
            return "values", "kxdbdump", shown
        return "silent", "kxdbdump", shown
    return "same", live[0], ""


RANGES = re.compile(r"^( +(Scalar|Vector|Displacements) .*?: \d+ \w+).*$", re.M)


def masked(dump):
    """A dump without the ranges of its results: the counts and names alone."""
    return RANGES.sub(r"\1", dump)


def first_difference(whole, copy):
    """How the copy's dump differs: the number of metadata entries and the first line of
    the shown parts and results that differs (else of the metadata)."""
    a, b = whole.splitlines(), copy.splitlines()
    entries = lambda lines: sum(1 for l in lines if l.lstrip().startswith(">>"))
    shown = lambda lines: [l for l in lines if re.match(r"(State |  Model |    Part |      )",
                                                        l)]
    text = "%d of %d metadata entries" % (entries(b), entries(a))
    for x_lines, y_lines in ((shown(a), shown(b)), (a, b)):
        for i in range(max(len(x_lines), len(y_lines))):
            x = x_lines[i].strip() if i < len(x_lines) else "(nothing)"
            y = y_lines[i].strip() if i < len(y_lines) else "(nothing)"
            if x != y:
                return "%s; %s -> %s" % (text, x, y)
    return text


# --- The sweep --------------------------------------------------------------------------

class Limits:
    def __init__(self, args):
        self.boundaries = args.boundaries
        self.spread = args.spread
        self.zeros = args.zeros
        self.words = args.words
        self.chars = args.chars
        self.tables = args.tables


def data_files(data_root, formats):
    files = []
    for fmt in sorted(os.listdir(data_root)):
        folder = os.path.join(data_root, fmt)
        if not os.path.isdir(folder) or fmt.startswith(("_", ".")):
            continue
        if formats and fmt not in formats:
            continue
        for dirpath, dirnames, filenames in os.walk(folder):
            dirnames.sort()
            for name in sorted(filenames):
                if name.startswith(".") or name.upper().startswith("CATALOGUE"):
                    continue
                files.append(os.path.relpath(os.path.join(dirpath, name), data_root))
    return files


class Sweep:
    def __init__(self, args):
        self.args = args
        self.data_root = os.path.abspath(args.data)
        self.build = os.path.abspath(args.build)
        self.roads = args.roads
        self.scratch = tempfile.mkdtemp(prefix="damage_sweep.")
        self.wholes = {}
        self.states = {}
        self.places = {}
        self.offsets = {}
        self.lock = threading.Lock()

    def folder(self):
        return tempfile.mkdtemp(dir=self.scratch)

    def whole(self, entry, hide=None):
        key = (entry, hide)
        with self.lock:
            if key in self.wholes:
                return self.wholes[key]
        folder = self.folder()
        prepare_folder(self.data_root, Case(entry, entry, "", []), folder, hide=hide)
        runs = open_folder(self.build, entry, folder, self.roads, self.args.timeout * 4)
        shutil.rmtree(folder, ignore_errors=True)
        states = dump_states(runs["kxdbdump"].out) if "kxdbdump" in runs else []
        with self.lock:
            self.wholes[key] = runs
            self.states[key] = states if len(states) > 1 else []
        return runs

    def entries_of(self, member, files):
        """The files opened to reach a member: itself when a road opens it, and each other
        file of its folder that shows something else without it."""
        roads = []
        folder = os.path.dirname(member)
        siblings = [f for f in files if os.path.dirname(f) == folder]
        if self.opens(member):
            roads.append(member)
        for other in siblings:
            if other == member or not self.opens(other):
                continue
            hidden = self.whole(other, hide=os.path.basename(member))
            shown = self.whole(other)
            if any(shown_text(hidden[r], r) != shown_text(shown[r], r) or
                   hidden[r].status != shown[r].status for r in shown):
                roads.append(other)
        return roads or [member]

    def opens(self, entry):
        return any(refusal_line(r, road) is None for road, r in self.whole(entry).items())

    def cases(self, files):
        limits = Limits(self.args)
        rng = random.Random(self.args.seed)
        out = []
        for number, member in enumerate(files, 1):
            progress("%d of %d files: making the copies of %s" % (number, len(files), member))
            with open(os.path.join(self.data_root, member), "rb") as f:
                data = f.read()
            places = self.table_places(member)
            made = damages(os.path.basename(member), data, limits, places)
            if self.args.list:
                # Said rather than made up: a table numbered 1 to its count has no free number.
                for at, entries in places.gapless:
                    print("# %s: the number table at byte %d (%d entries) is numbered without "
                          "gaps: no copy gives an entry a number no other holds" %
                          (member, at, entries))
            for entry in self.entries_of(member, files):
                mine = [Case(member, entry, kind, a) for kind, a in made]
                sample = self.args.sample
                if not self.opens(entry):
                    # Only a crash or a hang would tell anything of these.
                    sample = min(sample or self.args.unshown, self.args.unshown)
                if sample and len(mine) > sample:
                    mine = sorted(rng.sample(mine, sample), key=mine.index)
                if entry != member:
                    mine.append(Case(member, entry, "missing", []))
                out += mine
        return out

    def table_places(self, member):
        """The table words of a member (table_places), worked out once."""
        with self.lock:
            if member not in self.places:
                self.places[member] = table_places(self.source(member))
            return self.places[member]

    def tables(self, member):
        """The offsets of the table words of a member, worked out once."""
        places = self.table_places(member)
        with self.lock:
            if member not in self.offsets:
                self.offsets[member] = {p[0] for p in places.all()}
            return self.offsets[member]

    def source(self, member):
        with open(os.path.join(self.data_root, member), "rb") as f:
            return f.read()

    def open_case(self, case):
        missing = case.kind == "missing"
        source = self.source(case.member)
        data = None if missing else apply(source, case.kind, case.args)
        if self.args.keep:
            folder = os.path.join(self.args.keep, re.sub(r"[^\w.@-]+", "_", case.name()))
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        else:
            folder = self.folder()
        try:
            prepare_folder(self.data_root, case, folder, data,
                           hide=os.path.basename(case.member) if missing else None)
            self.whole(case.entry)
            runs = open_folder(self.build, case.entry, folder, self.roads, self.args.timeout,
                               self.states[(case.entry, None)])
        finally:
            if not self.args.keep:
                shutil.rmtree(folder, ignore_errors=True)
        clean_end = (case.kind == "cut" and ends_clean(case.member, source, int(case.args[0]))
                     or missing and family_tail(self.data_root, case.member))
        outcome = sort_outcome(runs, self.whole(case.entry), os.path.basename(case.entry),
                               clean_end, in_values(source, case, self.tables(case.member)))
        if self.args.keep:
            outcome = outcome + (folder,)
        return outcome

    def replay(self, case):
        command = "tools/damage_sweep.py --build %s --data %s --roads %s --case %s" % (
            shlex.quote(self.build), shlex.quote(self.data_root), ",".join(self.roads),
            shlex.quote(case.name()))
        return command + " --keep /tmp/damage_copies"


PROGRESS_SECONDS = 10
last_progress = [0.0]


def progress(line, final=False):
    """A line on standard error of how far the sweep is, at most every few seconds."""
    now = time.monotonic()
    if final or now - last_progress[0] >= PROGRESS_SECONDS:
        last_progress[0] = now
        sys.stderr.write(line + "\n")
        sys.stderr.flush()


class UsageParser(argparse.ArgumentParser):
    """Options whose help shows each default that is set, and a usage error on one line."""

    class Formatter(argparse.HelpFormatter):
        def _get_help_string(self, action):
            text = action.help or ""
            if action.default not in (None, "", False, []) and "%(default)" not in text \
                    and action.default is not argparse.SUPPRESS:
                text += " (default: %(default)s)"
            return text

    def __init__(self, **kwargs):
        super().__init__(formatter_class=UsageParser.Formatter, **kwargs)

    def error(self, message):
        sys.stderr.write("%s: %s (--help lists the options)\n" % (self.prog, message))
        sys.exit(2)


def main():
    default_build = os.path.join(ROOT, "build-release")
    if not os.path.isdir(default_build):
        default_build = os.path.join(ROOT, "build-checked")
    parser = UsageParser(
        description=__doc__.split("\n")[0],
        epilog="Exit status: 0 no fault, 1 faults found, 2 a usage error, 77 skipped "
               "(--skip-unless-env). The kinds of copy --case takes are listed in the "
               "script's first lines.")
    parser.add_argument("--build", default=default_build,
                        help="the build folder holding kxdbdump and PyxQuarn")
    parser.add_argument("--data", default=os.environ.get("PX_REAL_DATA",
                                                         "/work/shared/data/real"),
                        help="the folder of real files, one folder per format "
                             "($PX_REAL_DATA where set)")
    parser.add_argument("--formats", default="",
                        help="format folders to copy, comma-separated (empty: every one)")
    parser.add_argument("--sample", type=int, default=0,
                        help="at most N copies of each file and road, chosen at random "
                             "(0: every copy)")
    parser.add_argument("--seed", type=int, default=1,
                        help="the seed of the random choice of --sample")
    parser.add_argument("-j", "--jobs", type=int, default=6, help="copies opened at once")
    parser.add_argument("--timeout", type=float, default=30, help="seconds per open")
    parser.add_argument("--budget", type=float, default=0,
                        help="seconds after which no new copy is opened (0: none)")
    parser.add_argument("--roads", default="kxdbdump,pyxquarn",
                        help="the roads each copy is opened on, comma-separated")
    parser.add_argument("--boundaries", type=int, default=80,
                        help="record or block boundaries cut at, per file")
    parser.add_argument("--spread", type=int, default=24, help="evenly spaced cuts per file")
    parser.add_argument("--zeros", type=int, default=24, help="zeroed runs per file")
    parser.add_argument("--words", type=int, default=24, help="size or count words per file")
    parser.add_argument("--chars", type=int, default=24, help="changed digits per file")
    parser.add_argument("--tables", type=int, default=24,
                        help="table entries (positions, numbers, table heads) per file")
    parser.add_argument("--unshown", type=int, default=40,
                        help="copies of a file that no road shows whole, per file")
    parser.add_argument("--case", action="append", default=[], metavar="COPY",
                        help="open this copy only (\"FILE[@ENTRY] KIND ARGS\", as the fault "
                             "list prints it); repeatable")
    parser.add_argument("--keep", metavar="DIR",
                        help="keep each copy's folder below DIR and print the commands that "
                             "open it")
    parser.add_argument("--list", action="store_true",
                        help="print the copies that would be opened and open none")
    parser.add_argument("--skip-unless-env", metavar="NAME",
                        help="do nothing (status 77) unless the variable NAME is set")
    args = parser.parse_args()
    if args.skip_unless_env and not os.environ.get(args.skip_unless_env):
        print("damage sweep skipped: set %s=1 to run it" % args.skip_unless_env)
        return EXIT_SKIPPED
    args.roads = [r for r in args.roads.split(",") if r]
    if not args.roads or any(r not in ("kxdbdump", "pyxquarn") for r in args.roads):
        parser.error("--roads takes kxdbdump and pyxquarn")
    if not os.path.isdir(args.data):
        parser.error("no data folder: " + args.data)
    for option in ("jobs", "timeout"):
        if getattr(args, option) <= 0:
            parser.error("--%s takes a number above 0, not %s" % (option, getattr(args, option)))
    for option in ("sample", "budget", "boundaries", "spread", "zeros", "words", "chars",
                   "tables", "unshown"):
        if getattr(args, option) < 0:
            parser.error("--%s takes a number of 0 or more, not %s" % (
                option, getattr(args, option)))
    known = sorted(f for f in os.listdir(args.data)
                   if os.path.isdir(os.path.join(args.data, f)) and not f.startswith(("_", ".")))
    unknown = [f for f in args.formats.split(",") if f and f not in known]
    if unknown:
        parser.error("no format folder %s in %s (there are: %s)" % (
            ", ".join(unknown), args.data, ", ".join(known)))
    for road in args.roads:
        program = os.path.join(args.build, "kxdbdump" if road == "kxdbdump" else "PyxQuarn")
        if not os.access(program, os.X_OK):
            parser.error("no program " + program)
    if args.keep:
        args.keep = os.path.abspath(args.keep)
        os.makedirs(args.keep, exist_ok=True)

    sweep = Sweep(args)
    start = time.monotonic()
    try:
        if args.case:
            try:
                cases = [parse_copy(s, os.path.abspath(args.data)) for s in args.case]
            except ValueError as e:
                parser.error(str(e))
        else:
            formats = {f for f in args.formats.split(",") if f}
            cases = sweep.cases(data_files(sweep.data_root, formats))
        if args.list:
            for case in cases:
                print(case.name())
            return 0
        results = []
        left = []

        def one(case):
            if args.budget and time.monotonic() - start > args.budget:
                left.append(case)
                return None
            return case, sweep.open_case(case)

        progress("%d copies to open" % len(cases), final=True)
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for item in pool.map(one, cases):
                if item:
                    results.append(item)
                    faults = sum(1 for _, o in results if o[0] in FAULTS)
                    progress("%d of %d copies opened, %d faults, %.0f s" % (
                        len(results), len(cases), faults, time.monotonic() - start),
                        final=len(results) == len(cases))
        return report(sweep, results, left, time.monotonic() - start)
    finally:
        shutil.rmtree(sweep.scratch, ignore_errors=True)


def report(sweep, results, left, seconds):
    counts = {}
    for case, outcome in results:
        counts.setdefault(case.format(), dict.fromkeys(OUTCOMES, 0))[outcome[0]] += 1
    print("%-16s %8s" % ("format", "copies") + "".join("%9s" % o for o in OUTCOMES))
    total = dict.fromkeys(OUTCOMES, 0)
    for fmt in sorted(counts):
        row = counts[fmt]
        for o in OUTCOMES:
            total[o] += row[o]
        print("%-16s %8d" % (fmt, sum(row.values())) + "".join("%9d" % row[o] for o in OUTCOMES))
    print("%-16s %8d" % ("all", sum(total.values())) + "".join("%9d" % total[o] for o in OUTCOMES))
    print("%d copies opened in %.0f s with %d jobs%s" % (
        len(results), seconds, sweep.args.jobs,
        "; %d left unopened past the budget" % len(left) if left else ""))
    # The refusals that name no place, by their line, the most frequent first.
    vague = {}
    for case, outcome in results:
        if outcome[0] == "vague":
            key = (case.format(), outcome[1], outcome[2])
            vague.setdefault(key, []).append(case)
    if vague:
        print("\nRefusals that name no place (format, road, count, line, a copy):")
        for (fmt, road, line), cases in sorted(vague.items(), key=lambda x: (x[0][0],
                                                                             -len(x[1]))):
            print("  %-14s %-8s %5d  %s  [%s]" % (fmt, road, len(cases), line[:100],
                                                cases[0].name()))
    faults = [(c, o) for c, o in results if o[0] in FAULTS]
    if sweep.args.keep or sweep.args.case:
        for case, outcome in results:
            print("%s: %s (%s) %s" % (case.name(), outcome[0], outcome[1], outcome[2]))
            if sweep.args.keep:
                folder = outcome[3]
                for road, command in road_commands(sweep.build, case.entry, sweep.roads).items():
                    print("  cd %s && %s" % (shlex.quote(folder), " ".join(
                        shlex.quote(c) for c in command)))
    if faults:
        print("\n%d faults:" % len(faults))
        for case, outcome in sorted(faults, key=lambda x: (x[0].member, x[1][0])):
            print("%-6s %s  [%s] %s" % (outcome[0], case.name(), outcome[1], outcome[2]))
            print("       " + sweep.replay(case))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
