#!/usr/bin/env python3
"""Replaces bare numeric error codes with their KX_ERR_ names from tools/error_codes.txt.

    python3 tools/name_error_codes.py [paths...]   # default: pyxantapi tests/pyxantapi

It rewrites only the numeric literal that stands as the code argument of an error setter
(SetError, PushError, SetErrorFrom and their Do* forms, KxError::SetCode, KxError::Set after
a location, local Fail(code, ...) wrappers) and, in tests, the literal compared with
GetErrorCode()/GetCode() in an EXPECT_/ASSERT_ comparison; everything else in a file stays
byte for byte, so the sweep can run over files others are editing. Edited lines that grow
past the column limit are re-wrapped with clang-format (those lines only) when it is there.
Numbers that are not in the table (user codes, deliberate unknown codes) are left alone;
tools/check_error_codes.py reports the ones in library code. Running it twice changes
nothing the second time. Files that need the names get no include: KxError.h brings them.
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "tools", "error_codes.txt")
DEFAULT_PATHS = ("pyxantapi", os.path.join("tests", "pyxantapi"))
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".inl")

# Setter name -> index of its code argument. A setter whose argument there is no number
# (a format, another error) is not touched.
SETTERS = {"SetError": 1, "PushError": 1, "SetErrorFrom": 2, "DoSetError": 1,
           "DoPushError": 1, "DoSetErrorFrom": 2, "SetCode": 0,
           # Local wrappers that pass their first argument on as the code.
           "Fail": 0,
           # KxError::Set; the name is too common to take without a location first.
           "Set": 1}
CALL = re.compile(r"\b(" + "|".join(sorted(SETTERS, key=len, reverse=True)) + r")\s*\(")
LOCATION = re.compile(r"^\s*(?:KX_LOC|Loc)\s*\(")
COMPARISON = re.compile(r"\b(?:EXPECT|ASSERT)_(?:EQ|NE)\s*\(")
CODE_READ = re.compile(r"\b(?:GetErrorCode|GetCode)\s*\(")
NUMBER = re.compile(r"^\s*(\d+)\s*$")
# Where a comment or a literal may start.
INTERESTING = re.compile(r"//|/\*|[\"']")


def read_names(path=SOURCE):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            code, name, _ = line.rstrip("\n").split("\t")
            names[int(code)] = name
    return names


def blank_comments_and_literals(text):
    """The text with comments and the insides of string and character literals replaced by
    spaces (line feeds kept), so that calls are found in code only and every offset is still
    that of the original text."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        m = INTERESTING.search(text, i)
        if not m:
            break
        i = m.start()
        c = text[i]
        if text.startswith("//", i):
            start, end = i, text.find("\n", i)
            end = n if end < 0 else end
        elif text.startswith("/*", i):
            start, end = i, text.find("*/", i + 2)
            end = n if end < 0 else end + 2
        elif c == '"' and i > 0 and text[i - 1] == "R":
            m = re.match(r'"([^()\\ ]{0,16})\(', text[i:])
            if not m:
                i += 1
                continue
            start = i + 1
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 1
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isdigit())):
            # A quote right after a digit is a digit separator, not a character literal.
            start = end = i + 1
            while end < n and text[end] != c and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            end = min(end, n)
        else:
            i += 1
            continue
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "
        i = max(end + 1, i + 1)
    return "".join(out)


def split_arguments(code, open_paren):
    """(start, end) spans of the top-level arguments of the call whose '(' is at open_paren,
    or None when the call is not closed in the file."""
    depth, start, spans = 0, open_paren + 1, []
    for i in range(open_paren, len(code)):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                spans.append((start, i))
                return spans
        elif c == "," and depth == 1:
            spans.append((start, i))
            start = i + 1
    return None


def code_arguments(code, is_test):
    """Spans of the arguments that are error-code positions."""
    for m in CALL.finditer(code):
        spans = split_arguments(code, m.end() - 1)
        index = SETTERS[m.group(1)]
        if not spans or len(spans) <= index:
            continue
        if m.group(1) == "SetCode" and len(spans) != 1:
            continue
        if m.group(1) == "Set" and not LOCATION.match(code[spans[0][0]:spans[0][1]]):
            continue
        yield spans[index], "%s() code" % m.group(1)
    if not is_test:
        return
    for m in COMPARISON.finditer(code):
        spans = split_arguments(code, m.end() - 1)
        if not spans or len(spans) != 2:
            continue
        a, b = spans
        if CODE_READ.search(code[b[0]:b[1]]):
            yield a, "comparison"
        elif CODE_READ.search(code[a[0]:a[1]]):
            yield b, "comparison"


def bare_numbers(text, is_test):
    """(offset, length, number, what) of every bare number at a code position."""
    if not CALL.search(text) and not (is_test and COMPARISON.search(text)):
        return []  # most files call no setter at all
    code = blank_comments_and_literals(text)
    found = []
    for (start, end), what in code_arguments(code, is_test):
        m = NUMBER.match(code[start:end])
        if m:
            found.append((start + m.start(1), len(m.group(1)), int(m.group(1)), what))
    return found


def is_test_file(path):
    rel = os.path.relpath(os.path.abspath(path), ROOT)
    return rel.split(os.sep)[0] == "tests"


def source_files(paths):
    for p in paths:
        p = p if os.path.isabs(p) else os.path.join(ROOT, p)
        if os.path.isfile(p):
            yield p
            continue
        for folder, _, files in os.walk(p):
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(folder, name)


def rewrap(path, text, lines):
    """Formats the edited lines that a longer name pushed past the column limit, and only
    those, so that the rest of a file someone else is editing keeps its layout."""
    tool = shutil.which("clang-format")
    if not tool:
        return
    all_lines = text.split("\n")
    long_lines = [n for n in lines if len(all_lines[n - 1]) > 100]
    if long_lines:
        subprocess.run([tool, "-i"] + ["--lines=%d:%d" % (n, n) for n in long_lines] + [path],
                       check=False, cwd=ROOT)


def main():
    names = read_names()
    changed = 0
    for path in source_files(sys.argv[1:] or DEFAULT_PATHS):
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        edits = [(o, l, names[v]) for o, l, v, _ in bare_numbers(text, is_test_file(path))
                 if v in names]
        if not edits:
            continue
        lines = sorted({text.count("\n", 0, offset) + 1 for offset, _, _ in edits})
        for offset, length, name in sorted(edits, reverse=True):
            text = text[:offset] + name + text[offset + length:]
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        rewrap(path, text, lines)
        changed += 1
        print("%s: %d code(s) named" % (os.path.relpath(path, ROOT), len(edits)))
    print("%d file(s) changed" % changed)


if __name__ == "__main__":
    main()
