#!/usr/bin/env python3
"""Generates pyxantapi/foundation/KxAPIPropertyRows.cpp and KxAPIPropertyIDs.h from
tools/property_vocabulary.txt.

The vocabulary file is the one place where property rows and property classes are
edited; the C++ files are checked in so that a build needs no Python. Run

    python3 tools/gen_properties.py          # rewrite the table
    python3 tools/gen_properties.py --check  # fail when a generated file is stale

The generator refuses a vocabulary that breaks the catalogue's invariants: duplicate IDs
or identifiers, two identifiers with one hash (the XML reader finds rows by hash), a
stated value type that the identifier's type token does not give, a row whose class
abbreviation names no class, or a text too long for the fixed class-record fields.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache folders in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generated_files  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "tools", "property_vocabulary.txt")
TARGET = os.path.join(ROOT, "pyxantapi", "foundation", "KxAPIPropertyRows.cpp")
HEADER = os.path.join(ROOT, "pyxantapi", "foundation", "KxAPIPropertyIDs.h")

TYPE_TOKENS = {"PI": 1, "PF": 2, "PB": 3, "PS": 6, "PV": 4, "PM": 5, "PR": 8,
               "PC": 7, "PT": 11, "PA": 12, "PP": 9, "PN": 9, "PG": 9}

# Field sizes of a class record, in UTF-16 units including the terminating zero.
CLASS_FIELD_UNITS = {"constant": 41, "abbreviation": 41, "context": 401, "description": 501}

# Readable words for the short group prefixes used inside identifiers, per class.
PREFIX_WORDS = {
    ("VS", "IB"): "info box", ("VS", "RS"): "render settings", ("VS", "DS"): "draw settings",
    ("VS", "AX"): "axis cross", ("VS", "FG"): "fog", ("VS", "LO"): "logo", ("VS", "SH"): "shadow",
    ("LT", "BH"): "basic headlight", ("LT", "SH"): "sun and headlight",
    ("LT", "MH"): "multiple headlights", ("PA", "TX"): "texture",
}

# Whole words that identifiers shorten.
WORDS = {
    "num": "number of", "interp": "interpolated", "cont": "contour", "anc": "anchor",
    "ancstart": "start anchor", "ancend": "end anchor", "anccenter": "centre anchor",
    "dist": "distance", "reg": "regular", "ptr": "pointer", "bkgrd": "background",
    "max": "maximum", "min": "minimum", "rel": "relative", "rad": "radius", "len": "length",
}
# Per class, for words whose meaning depends on the class.
CLASS_WORDS = {("LT", "int"): "intensity"}


def unescape(field):
    out, i = [], 0
    while i < len(field):
        c = field[i]
        if c == "\\" and i + 1 < len(field):
            nxt = field[i + 1]
            out.append({"t": "\t", "\\": "\\"}.get(nxt, "\\" + nxt))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def rs_hash(text):
    """The RS string hash over UTF-16 units, 32-bit wrap-around, as the library computes it."""
    h, a = 0, 63689
    for unit in text.encode("utf-16-le").decode("utf-16-le"):
        h = (h * a + ord(unit)) & 0xFFFFFFFF
        a = (a * 378551) & 0xFFFFFFFF
    return h


def type_of(identifier):
    tokens = identifier.split("_")
    if len(tokens) < 2 or tokens[1] == "":
        return 10
    return TYPE_TOKENS.get(tokens[1], 0)


def describe(identifier, notes):
    tokens = identifier.split("_")
    words = tokens[3:]
    if words and (tokens[2], words[0]) in PREFIX_WORDS:
        words = PREFIX_WORDS[(tokens[2], words[0])].split() + words[1:]
    words = [w.lower() for w in words]
    words = [CLASS_WORDS.get((tokens[2], w), WORDS.get(w, w)) for w in words]
    text = " ".join(words) or tokens[2].lower()
    text = text[0].upper() + text[1:]
    notes = notes.replace("`", "").strip()
    return text + (": " + notes if notes else "")


def read_vocabulary(path):
    classes, rows = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = [unescape(x) for x in line.split("\t")]
            where = "%s:%d" % (path, number)
            if fields[0] == "CLASS" and len(fields) == 6:
                classes.append({"constant": fields[1], "id": int(fields[2]),
                                "abbreviation": fields[3], "context": fields[4],
                                "description": fields[5], "where": where})
            elif fields[0] == "ROW" and len(fields) == 6:
                rows.append({"id": int(fields[1]), "identifier": fields[2], "type": int(fields[3]),
                             "default": fields[4], "notes": fields[5], "where": where})
            else:
                sys.exit("%s: malformed line" % where)
    return classes, rows


def validate(classes, rows):
    errors = []
    abbreviations = {c["abbreviation"] for c in classes}
    for c in classes:
        for field, units in CLASS_FIELD_UNITS.items():
            text = c[field] if field != "constant" else c["constant"]
            if len(text.encode("utf-16-le")) // 2 >= units:
                errors.append("%s: %s longer than %d units" % (c["where"], field, units - 1))
    seen_ids, seen_identifiers, seen_hashes = {}, {}, {}
    for r in rows:
        for key, seen, value in (("ID", seen_ids, r["id"]),
                                 ("identifier", seen_identifiers, r["identifier"]),
                                 ("hash", seen_hashes, rs_hash(r["identifier"]))):
            if value in seen:
                errors.append("%s: %s repeats %s" % (r["where"], key, seen[value]))
            seen[value] = r["where"]
        if type_of(r["identifier"]) != r["type"]:
            errors.append("%s: type %d, but the identifier gives %d"
                          % (r["where"], r["type"], type_of(r["identifier"])))
        tokens = r["identifier"].split("_")
        if len(tokens) < 3 or tokens[2] not in abbreviations:
            errors.append("%s: no class for %s" % (r["where"], r["identifier"]))
        for text in (r["default"], r["notes"]):
            if any(ord(ch) > 127 for ch in text):
                errors.append("%s: texts must be plain ASCII" % r["where"])
    if errors:
        sys.exit("\n".join(errors))


def implemented_ids(rows):
    """50000 first, then the rows' IDs and 15900 ascending, except that 1007 follows 1012."""
    ids = sorted({r["id"] for r in rows} | {15900})
    if 1007 in ids and 1012 in ids:
        ids.remove(1007)
        ids.insert(ids.index(1012) + 1, 1007)
    return [50000] + [x for x in ids if x != 50000]


def c_string(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 32 or ord(ch) > 126:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def render(classes, rows):
    out = [
        "// Generated by tools/gen_properties.py from tools/property_vocabulary.txt.",
        "// Do not edit: change the vocabulary file and run the generator again.",
        '#include "KxAPIPropertyRows_p.h"',
        "",
        '#include "KxPropertyClassInfo.h"',
        "",
        "// Class records, in the order in which the documentation lists the classes.",
        "const KxPropertyClassInfo kxPropertyClassTable[] = {",
    ]
    for c in classes:
        out.append("    {%d, u%s, u%s," % (c["id"], c_string(c["constant"]), c_string(c["abbreviation"])))
        out.append("     u%s," % c_string(c["context"]))
        out.append("     u%s}," % c_string(c["description"]))
    out += [
        "};",
        "const int kxNumPropertyClasses = %d;" % len(classes),
        "",
        "// Catalogue rows in catalogue order (not always ascending by ID).",
        "const KxPropertyRowText kxPropertyRows[] = {",
    ]
    for r in rows:
        out.append("    {%d, %s, %s," % (r["id"], c_string(r["identifier"]), c_string(r["default"])))
        out.append("     %s}," % c_string(describe(r["identifier"], r["notes"])))
    out += [
        "};",
        "const int kxNumPropertyRows = %d;" % len(rows),
        "",
        "// The IDs the library implements: 50000 first, then ascending with 1007 after 1012.",
        "const int kxImplementedPropertyIDs[] = {",
    ]
    ids = implemented_ids(rows)
    for i in range(0, len(ids), 10):
        out.append("    " + " ".join("%d," % x for x in ids[i:i + 10]))
    out += [
        "};",
        "const int kxNumImplementedPropertyIDs = %d;" % len(ids),
        "",
    ]
    return "\n".join(out)


def render_header(classes, rows):
    out = [
        "#pragma once",
        "// Generated by tools/gen_properties.py from tools/property_vocabulary.txt.",
        "// Do not edit: change the vocabulary file and run the generator again.",
        "//",
        "// Property classes and property IDs by their identifiers. Stored files carry the",
        "// numbers, so a number never changes once it is in use.",
        "",
        "enum KxPropertyClass {",
        "  KX_CT_VIEW_CASE = 100,  // root of the groups of a view and its frame sets",
    ]
    for c in classes:
        out.append("  %s = %d," % (c["constant"], c["id"]))
    out += ["};", "", "enum KxPropertyID {"]
    for r in rows:
        out.append("  %s = %d," % (r["identifier"], r["id"]))
    out += ["};", ""]
    return "\n".join(out)


def main():
    classes, rows = read_vocabulary(SOURCE)
    validate(classes, rows)
    outputs = ((TARGET, render(classes, rows)), (HEADER, render_header(classes, rows)))
    generated_files.write_or_check(outputs, "tools/gen_properties.py",
                                   "%d classes, %d rows" % (len(classes), len(rows)))


if __name__ == "__main__":
    main()
