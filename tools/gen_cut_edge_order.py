#!/usr/bin/env python3
"""Writes pyxantapi/data/KxSurfaceIntersectorTable.cpp: the order in which the cut edges of
an element become the corners of its cut polygon, one row per 12-bit cut-edge mask.

For every above/below pattern of the corners of a tetrahedron, pentahedron and hexahedron
whose cut edges form one closed loop (each cut edge lies on two faces, each face holding
two cut edges), the row walks that loop: it starts at the lowest edge, goes on to the
lower of its two loop neighbours and follows the loop from there. Every other mask lists
its bits in ascending order (this also covers triangles and quadrilaterals). A mask that
two element types produce must get one order that is a loop for both; the script stops
when that fails.

The edges and corner faces below must match the element-type table in
pyxantapi/geometry/KxElementType.cpp. Run from the repository root:
    python3 tools/gen_cut_edge_order.py
"""
import itertools
import sys

TYPES = {
    "tetrahedron": {
        "corners": 4,
        "edges": [(0, 3), (0, 1), (1, 3), (1, 2), (0, 2), (2, 3)],
        "faces": [(0, 2, 1), (0, 1, 3), (1, 2, 3), (0, 3, 2)],
    },
    "pentahedron": {
        "corners": 6,
        "edges": [(1, 4), (0, 1), (0, 3), (0, 2), (1, 2), (2, 5), (4, 5), (3, 4), (3, 5)],
        "faces": [(0, 2, 1), (3, 4, 5), (0, 1, 4, 3), (1, 2, 5, 4), (0, 3, 5, 2)],
    },
    "hexahedron": {
        "corners": 8,
        "edges": [(1, 5), (0, 1), (0, 4), (0, 3), (1, 2), (2, 6), (5, 6), (4, 5), (4, 7),
                  (3, 7), (6, 7), (2, 3)],
        "faces": [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6),
                  (0, 4, 7, 3)],
    },
}

# Rows that the element geometry fixes; the script checks that it reproduces them.
EXPECTED = {
    19: [0, 1, 4],
    29: [0, 2, 3, 4],
    14: [1, 2, 3],
    394: [1, 3, 8, 7],
    2093: [0, 2, 3, 11, 5],
    549: [0, 2, 9, 5],
    2284: [2, 3, 11, 5, 6, 7],
    1212: [2, 3, 4, 5, 10, 7],
    2473: [0, 5, 11, 3, 8, 7],
    5: [0, 2],
    15: [0, 1, 2, 3],
}


def edge_faces(t):
    """For each edge, the faces holding both its ends as neighbours."""
    out = []
    for a, b in t["edges"]:
        fs = []
        for fi, f in enumerate(t["faces"]):
            n = len(f)
            for k in range(n):
                if {f[k], f[(k + 1) % n]} == {a, b}:
                    fs.append(fi)
        out.append(fs)
    return out


def loop_order(t, faces_of_edge, above):
    cut = [k for k, (a, b) in enumerate(t["edges"]) if above[a] != above[b]]
    if len(cut) < 3:
        return None, cut
    per_face = {}
    for k in cut:
        for f in faces_of_edge[k]:
            per_face.setdefault(f, []).append(k)
    if any(len(v) != 2 for v in per_face.values()):
        return None, cut
    neighbours = {k: [] for k in cut}
    for a, b in per_face.values():
        neighbours[a].append(b)
        neighbours[b].append(a)
    if any(len(v) != 2 for v in neighbours.values()):
        return None, cut
    start = min(cut)
    order = [start]
    prev, cur = start, min(neighbours[start])
    while cur != start:
        order.append(cur)
        nxt = [n for n in neighbours[cur] if n != prev]
        prev, cur = cur, nxt[0]
    if len(order) != len(cut):
        return None, cut  # two separate loops
    return order, cut


def is_loop_for(t, faces_of_edge, order):
    n = len(order)
    for i in range(n):
        a, b = order[i], order[(i + 1) % n]
        if not set(faces_of_edge[a]) & set(faces_of_edge[b]):
            return False
    return True


def main():
    rows = {}
    owners = {}
    for name, t in TYPES.items():
        foe = edge_faces(t)
        for bits in itertools.product([False, True], repeat=t["corners"]):
            order, cut = loop_order(t, foe, bits)
            if order is None:
                continue
            mask = sum(1 << k for k in cut)
            if mask in rows and rows[mask] != order:
                if not is_loop_for(t, foe, rows[mask]):
                    sys.exit("mask %d: %s row %s is no loop for %s" %
                             (mask, owners[mask], rows[mask], name))
                continue
            rows[mask] = order
            owners[mask] = name
    # A mask that one type walks as a loop must still be a loop for every other type that
    # produces it as a loop.
    for name, t in TYPES.items():
        foe = edge_faces(t)
        for bits in itertools.product([False, True], repeat=t["corners"]):
            order, cut = loop_order(t, foe, bits)
            if order is None:
                continue
            mask = sum(1 << k for k in cut)
            if not is_loop_for(t, foe, rows[mask]):
                sys.exit("mask %d: row %s is no loop for %s" % (mask, rows[mask], name))
    table = []
    for mask in range(4096):
        row = rows.get(mask, [k for k in range(12) if mask >> k & 1])
        table.append(row + [-1] * (12 - len(row)))
    for mask, row in EXPECTED.items():
        if table[mask][:len(row)] != row or any(v != -1 for v in table[mask][len(row):]):
            sys.exit("mask %d: %s, expected %s" % (mask, table[mask], row))

    lines = [
        "// Generated by tools/gen_cut_edge_order.py; edit the script, not this file.",
        "#include \"KxSurfaceIntersector.h\"",
        "",
        "// clang-format off",
        "const int KxCutEdgeOrderTable[KX_CUT_EDGE_MASKS][KX_CUT_EDGE_MAX] = {",
    ]
    for mask, row in enumerate(table):
        lines.append("  {%s},  // %d" % (", ".join("%d" % v for v in row), mask))
    lines.append("};")
    lines.append("// clang-format on")
    with open("pyxantapi/data/KxSurfaceIntersectorTable.cpp", "w") as f:
        f.write("\n".join(lines) + "\n")
    print("loop rows: %d" % len(rows))


if __name__ == "__main__":
    main()
