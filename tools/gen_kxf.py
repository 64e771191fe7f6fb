#!/usr/bin/env python3
"""Writes KxF model files for the read benchmarks, independent of the library's writers.

A block of N hexahedra on a regular grid: one *NODES block with IDs, one *ELEMENTS block of
the hexahedra with element IDs and node IDs as references, a *PYXANTGEOMETRY block whose
one step makes the element block the model's only part, then for each of S states a
scalar and a vector result per node (*RESULTS), whose values are formulas of the position
and the state, and the per-step blocks (*PYXANTSCALAR, *PYXANTVECTOR) that name them.
Four files: text, binary, binary with compressed data sections and byte-swapped binary.

    tools/gen_kxf.py OUTPUT_FOLDER [-n HEXAHEDRA] [-s STATES]
"""
import argparse
import bz2
import math
import os
import struct


def grid(n):
    side = max(1, round(n ** (1.0 / 3.0)))
    while side ** 3 < n:
        side += 1
    nodes = []
    k = 1
    for z in range(side + 1):
        for y in range(side + 1):
            for x in range(side + 1):
                nodes.append((k, x * 0.5, y * 0.25, z * 0.125))
                k += 1
    return nodes


def hexahedra(n):
    """The first n cells of the grid as (ID, 8 node IDs)."""
    side = max(1, round(n ** (1.0 / 3.0)))
    while side ** 3 < n:
        side += 1
    row, layer = side + 1, (side + 1) ** 2
    cells = []
    for c in range(n):
        x, y, z = c % side, (c // side) % side, c // (side * side)
        b = 1 + x + y * row + z * layer
        bottom = [b, b + 1, b + 1 + row, b + row]
        cells.append((c + 1, bottom + [k + layer for k in bottom]))
    return cells


def scalar(node, state):
    _, x, y, z = node
    return math.sin(x + state) * y + z * state


def vector(node, state):
    _, x, y, z = node
    return (x * state, y - state, math.cos(z) + state)


def write_text(path, nodes, cells, states):
    with open(path, "w", newline="\n") as f:
        f.write("*KxF-1.00\n\n*NODES 1\n%WITH_ID\n")
        f.writelines("%d %g %g %g\n" % node for node in nodes)
        f.write("\n*ELEMENTS 1\n%NODES #1\n%WITH_ID\n%MAP_NODE_IDS\n%HEXAHEDRONS\n")
        f.writelines("%d %s\n" % (e, " ".join(map(str, refs))) for e, refs in cells)
        f.write("\n")
        for s in range(1, states + 1):
            f.write("*RESULTS %d\n%%WITH_ID\n%%DIMENSION 1\n%%PER_NODE #1\n" % (2 * s))
            f.writelines("%d %g\n" % (n[0], scalar(n, s)) for n in nodes)
            f.write("\n*RESULTS %d\n%%WITH_ID\n%%DIMENSION 3\n%%PER_NODE #1\n" % (2 * s + 1))
            f.writelines("%d %g %g %g\n" % ((n[0],) + vector(n, s)) for n in nodes)
            f.write("\n")
        # One geometry step that every state uses: the element block as the only part.
        f.write("*PYXANTGEOMETRY 1\n%NAME \"hexahedra\"\n%STEP 1\n%ELEMENTS\n1\n\n")
        # The per-step blocks naming each state's scalar (even IDs) and vector (odd) results.
        for keyword, first in (("PYXANTSCALAR", 0), ("PYXANTVECTOR", 1)):
            f.write("*%s 1\n%%NAME \"%s\"\n" % (keyword, keyword.lower()))
            f.writelines("%%STEP %d\n%d\n" % (s, 2 * s + first) for s in range(1, states + 1))
            f.write("\n")


def write_binary(path, nodes, cells, states, compress, swap):
    order = ">" if swap else "<"
    ints = lambda *v: struct.pack(order + "%di" % len(v), *v)

    def section(data):
        if not compress:
            return data
        if len(data) <= 4096:
            return ints(-1) + data
        return ints(len(data)) + bz2.compress(data, 9)

    def name80(text):
        # The 80-byte name field of a block header, padded with NULs as the library writes it.
        return text.encode("ascii").ljust(80, b"\0")

    def block(code, block_id, header_fields, data):
        body = section(data)
        header = ints(4 * (2 + len(header_fields)), len(body), *header_fields)
        return ints(code, block_id) + header + body + ints(-999)

    with open(path, "wb") as f:
        f.write(ints(231272, -160871, 251271))
        f.write(ints(2, 4, 1) if compress else ints(1))
        rows = struct.Struct(order + "i3f")
        data = b"".join(rows.pack(*n) for n in nodes)
        f.write(block(1001, 1, [1, len(nodes)], data))
        # One sized group record of hexahedra (code 9); the header's name field is empty.
        hexa = struct.Struct(order + "9i")
        data = ints(20, 9, len(cells), -1, -1) + b"".join(hexa.pack(e, *refs) for e, refs in cells)
        body = section(data)
        header = ints(124, len(body), 1) + b"\0" * 80 + struct.pack(order + "3f", -1, -1, -1)
        header += ints(1, 1, 1, -1, 1)
        f.write(ints(1007, 1) + header + body + ints(-999))
        # One geometry step (112-byte record: number, name, time, element and face set
        # counts, two reserved words, state, geometry ID) listing element block 1.
        data = ints(1) + b"\0" * 80 + struct.pack(order + "f", 0) + ints(1, 0, 0, -1, 1, -1, 1)
        body = section(data)
        header = ints(100, len(body)) + name80("hexahedra") + ints(1, 1, 1)
        f.write(ints(1008, 1) + header + body + ints(-999))
        one = struct.Struct(order + "if")
        three = struct.Struct(order + "i3f")
        for s in range(1, states + 1):
            data = b"".join(one.pack(n[0], scalar(n, s)) for n in nodes)
            f.write(block(1009, 2 * s, [1, 1, 0, 1, len(nodes)], data))
            data = b"".join(three.pack(n[0], *vector(n, s)) for n in nodes)
            f.write(block(1009, 2 * s + 1, [3, 1, 0, 1, len(nodes)], data))
        # The per-step blocks: 104-byte header, 96-byte step records with states.
        # The headers carry the same names as the text file's %NAME lines.
        for code, first, name in ((1010, 0, "pyxantscalar"), (1011, 1, "pyxantvector")):
            steps = b"".join(ints(s) + b"\0" * 80 + struct.pack(order + "f", s) + ints(1, s, 2 * s + first)
                             for s in range(1, states + 1))
            body = section(steps)
            header = ints(104, len(body)) + name80(name) + ints(states, -1, -1, 1)
            f.write(ints(code, 1) + header + body + ints(-999))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("-n", type=int, default=1000000, help="hexahedra")
    parser.add_argument("-s", type=int, default=4, help="states")
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    nodes = grid(args.n)
    cells = hexahedra(args.n)
    write_text(os.path.join(args.output, "text.kxf"), nodes, cells, args.s)
    write_binary(os.path.join(args.output, "binary.kxf"), nodes, cells, args.s, False, False)
    write_binary(os.path.join(args.output, "compressed.kxf"), nodes, cells, args.s, True, False)
    write_binary(os.path.join(args.output, "swapped.kxf"), nodes, cells, args.s, False, True)


if __name__ == "__main__":
    main()
