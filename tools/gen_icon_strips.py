#!/usr/bin/env python3
"""Draws the application's icon strips and writes them as XPM files.

The strips are the program's built-in artwork: each is one row of equally sized
tiles. Sizes, tile counts, colour counts, characters per pixel and the transparent
colour are fixed (menus, toolbars and cursors cut tiles by index); the pictures are
simple pictograms drawn here so that they can be regenerated and changed in one place.

Run from the repository root:  python3 tools/gen_icon_strips.py
"""
import math
import os

OUT = os.path.join("app", "gui", "icons")

# strip: (width, height, tile width, tiles, colours, chars per pixel, transparent)
STRIPS = {
    1: (624, 16, 16, 39, 116, 2, (192, 192, 192)),
    2: (144, 16, 16, 9, 16, 1, (192, 192, 192)),
    3: (464, 16, 16, 29, 16, 1, (192, 192, 192)),
    4: (208, 16, 16, 13, 6, 1, (192, 192, 192)),
    5: (64, 16, 16, 4, 8, 1, (192, 192, 192)),
    6: (128, 16, 16, 8, 16, 1, (192, 192, 192)),
    7: (240, 16, 16, 15, 8, 1, (192, 192, 192)),
    8: (1263, 71, 79, 16, 2, 1, (255, 255, 255)),
    9: (352, 32, 32, 11, 4, 1, (192, 192, 192)),
    10: (600, 100, 100, 6, 28, 1, (255, 255, 255)),
}

CHARS = (".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
         "+@$%&*=-;:>,<1/()[]{}|~^")


class Canvas:
    def __init__(self, width, height, background):
        self.w, self.h = width, height
        self.px = [[background] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=True):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, c):
        for i in range(len(pts)):
            self.line(*pts[i], *pts[(i + 1) % len(pts)], c)

    def fill_poly(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a)), int(math.floor(b)) + 1):
                    self.put(x, y, c)

    def circle(self, cx, cy, r, c, fill=False):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = math.hypot(x - cx, y - cy)
                if (fill and d <= r + 0.3) or (not fill and abs(d - r) < 0.6):
                    self.put(x, y, c)


def ramp(n, seed):
    """n distinct colours spread over hue and brightness."""
    cols = []
    for i in range(n):
        h = (seed * 0.13 + i * 0.618034) % 1.0
        v = 0.35 + 0.6 * ((i * 7) % n) / max(1, n - 1)
        s = 0.55 + 0.4 * ((i * 3) % 5) / 4
        r, g, b = hsv(h, s, v)
        cols.append((r, g, b))
    return cols


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (int(r * 255), int(g * 255), int(b * 255))


def palette(ncol, transparent, seed):
    cols = [transparent]
    extra = [(0, 0, 0), (255, 255, 255), (128, 128, 128)]
    for c in extra:
        if len(cols) < ncol and c not in cols:
            cols.append(c)
    for c in ramp(ncol * 2, seed):
        if len(cols) >= ncol:
            break
        if c not in cols:
            cols.append(c)
    return cols


# Sixteen-pixel pictograms; each takes the canvas, the tile origin and two colour
# indices (outline, fill) and draws in a 16 x 16 cell.
def g_page(cv, x, y, o, f):
    cv.fill_poly([(x + 3, y + 1), (x + 10, y + 1), (x + 13, y + 4), (x + 13, y + 14), (x + 3, y + 14)], f)
    cv.poly([(x + 3, y + 1), (x + 10, y + 1), (x + 13, y + 4), (x + 13, y + 14), (x + 3, y + 14)], o)
    cv.line(x + 10, y + 1, x + 10, y + 4, o)
    cv.line(x + 10, y + 4, x + 13, y + 4, o)


def g_folder(cv, x, y, o, f):
    cv.rect(x + 1, y + 4, x + 14, y + 13, f)
    cv.rect(x + 1, y + 4, x + 14, y + 13, o, fill=False)
    cv.rect(x + 1, y + 2, x + 6, y + 4, o, fill=False)


def g_disk(cv, x, y, o, f):
    cv.rect(x + 2, y + 2, x + 13, y + 13, f)
    cv.rect(x + 2, y + 2, x + 13, y + 13, o, fill=False)
    cv.rect(x + 5, y + 2, x + 10, y + 6, o, fill=False)
    cv.rect(x + 4, y + 9, x + 11, y + 13, o, fill=False)


def g_cube(cv, x, y, o, f):
    cv.fill_poly([(x + 2, y + 5), (x + 10, y + 5), (x + 10, y + 13), (x + 2, y + 13)], f)
    cv.poly([(x + 2, y + 5), (x + 10, y + 5), (x + 10, y + 13), (x + 2, y + 13)], o)
    cv.poly([(x + 2, y + 5), (x + 6, y + 1), (x + 14, y + 1), (x + 10, y + 5)], o)
    cv.poly([(x + 10, y + 13), (x + 14, y + 9), (x + 14, y + 1)], o)


def g_arrow(cv, x, y, o, f, d=0):
    pts = [(1, 7), (8, 7), (8, 3), (14, 8), (8, 13), (8, 9), (1, 9)]
    rot = {0: lambda p: p, 1: lambda p: (15 - p[0], p[1]), 2: lambda p: (p[1], p[0]),
           3: lambda p: (p[1], 15 - p[0])}[d % 4]
    q = [(x + a, y + b) for a, b in map(rot, pts)]
    cv.fill_poly(q, f)
    cv.poly(q, o)


def g_lens(cv, x, y, o, f):
    cv.circle(x + 6, y + 6, 4, f, fill=True)
    cv.circle(x + 6, y + 6, 4, o)
    cv.line(x + 9, y + 9, x + 14, y + 14, o)
    cv.line(x + 10, y + 9, x + 14, y + 13, o)


def g_eye(cv, x, y, o, f):
    cv.fill_poly([(x + 1, y + 8), (x + 8, y + 3), (x + 14, y + 8), (x + 8, y + 13)], f)
    cv.poly([(x + 1, y + 8), (x + 8, y + 3), (x + 14, y + 8), (x + 8, y + 13)], o)
    cv.circle(x + 8, y + 8, 2, o, fill=True)


def g_plot(cv, x, y, o, f):
    cv.line(x + 2, y + 1, x + 2, y + 14, o)
    cv.line(x + 2, y + 14, x + 14, y + 14, o)
    pts = [(3, 12), (6, 7), (9, 9), (13, 3)]
    for (a, b), (c, d) in zip(pts, pts[1:]):
        cv.line(x + a, y + b, x + c, y + d, f)


def g_fringe(cv, x, y, o, f, cols=None):
    for i in range(4):
        cv.rect(x + 2 + 3 * i, y + 3, x + 4 + 3 * i, y + 12, cols[i % len(cols)] if cols else f)
    cv.rect(x + 1, y + 2, x + 14, y + 13, o, fill=False)


def g_play(cv, x, y, o, f, k=0):
    if k == 0:
        cv.fill_poly([(x + 4, y + 2), (x + 13, y + 8), (x + 4, y + 14)], f)
        cv.poly([(x + 4, y + 2), (x + 13, y + 8), (x + 4, y + 14)], o)
    elif k == 1:
        cv.rect(x + 3, y + 3, x + 12, y + 12, f)
        cv.rect(x + 3, y + 3, x + 12, y + 12, o, fill=False)
    elif k == 2:
        cv.rect(x + 3, y + 3, x + 6, y + 12, f)
        cv.rect(x + 9, y + 3, x + 12, y + 12, f)
    else:
        cv.fill_poly([(x + 2, y + 2), (x + 8, y + 8), (x + 2, y + 14)], f)
        cv.fill_poly([(x + 8, y + 2), (x + 14, y + 8), (x + 8, y + 14)], f)


def g_mesh(cv, x, y, o, f):
    cv.rect(x + 1, y + 1, x + 14, y + 14, f)
    for i in range(1, 15, 4):
        cv.line(x + i, y + 1, x + i, y + 14, o)
        cv.line(x + 1, y + i, x + 14, y + i, o)
    cv.rect(x + 1, y + 1, x + 14, y + 14, o, fill=False)


def g_plane(cv, x, y, o, f):
    q = [(x + 1, y + 11), (x + 6, y + 4), (x + 14, y + 4), (x + 9, y + 11)]
    cv.fill_poly(q, f)
    cv.poly(q, o)
    cv.line(x + 8, y + 1, x + 8, y + 14, o)


def g_set(cv, x, y, o, f):
    for (a, b) in [(3, 3), (9, 4), (5, 9), (11, 10), (7, 13)]:
        cv.circle(x + a, y + b, 1, f, fill=True)
    cv.poly([(x + 1, y + 1), (x + 14, y + 1), (x + 14, y + 14), (x + 1, y + 14)], o)


def g_vector(cv, x, y, o, f):
    for (a, b) in [(2, 13), (6, 13), (10, 13)]:
        cv.line(x + a, y + b, x + a + 4, y + b - 9, f)
        cv.line(x + a + 4, y + b - 9, x + a + 1, y + b - 8, o)
        cv.line(x + a + 4, y + b - 9, x + a + 4, y + b - 6, o)


def g_pick(cv, x, y, o, f):
    cv.fill_poly([(x + 3, y + 2), (x + 12, y + 9), (x + 8, y + 9), (x + 10, y + 14), (x + 8, y + 14),
                  (x + 6, y + 10), (x + 3, y + 13)], f)
    cv.poly([(x + 3, y + 2), (x + 12, y + 9), (x + 8, y + 9), (x + 10, y + 14), (x + 8, y + 14),
             (x + 6, y + 10), (x + 3, y + 13)], o)


def g_printer(cv, x, y, o, f):
    cv.rect(x + 4, y + 1, x + 11, y + 6, 1 if f != 1 else o)
    cv.rect(x + 4, y + 1, x + 11, y + 6, o, fill=False)
    cv.rect(x + 1, y + 6, x + 14, y + 12, f)
    cv.rect(x + 1, y + 6, x + 14, y + 12, o, fill=False)
    cv.rect(x + 4, y + 10, x + 11, y + 14, o, fill=False)


def g_camera(cv, x, y, o, f):
    cv.rect(x + 1, y + 4, x + 14, y + 13, f)
    cv.rect(x + 1, y + 4, x + 14, y + 13, o, fill=False)
    cv.rect(x + 5, y + 2, x + 9, y + 4, o)
    cv.circle(x + 8, y + 9, 3, o)


def g_cross(cv, x, y, o, f):
    cv.line(x + 3, y + 3, x + 12, y + 12, f)
    cv.line(x + 4, y + 3, x + 12, y + 11, f)
    cv.line(x + 12, y + 3, x + 3, y + 12, f)
    cv.line(x + 11, y + 3, x + 3, y + 11, f)


def g_iso(cv, x, y, o, f):
    cv.circle(x + 8, y + 8, 6, f, fill=True)
    cv.circle(x + 8, y + 8, 6, o)
    cv.circle(x + 8, y + 8, 3, o)


def g_trace(cv, x, y, o, f):
    prev = None
    for t in range(0, 15):
        p = (x + 1 + t, y + 8 + int(round(4 * math.sin(t / 2.2))))
        if prev:
            cv.line(*prev, *p, f)
        prev = p
    cv.circle(x + 2, y + 8, 1, o, fill=True)


def g_text(cv, x, y, o, f):
    cv.rect(x + 1, y + 2, x + 14, y + 13, f)
    cv.rect(x + 1, y + 2, x + 14, y + 13, o, fill=False)
    for i in (5, 8, 11):
        cv.line(x + 3, y + i, x + 12 - (i % 3), y + i, o)


def g_grid4(cv, x, y, o, f, n=4):
    cv.rect(x + 1, y + 1, x + 14, y + 14, f)
    cv.rect(x + 1, y + 1, x + 14, y + 14, o, fill=False)
    if n >= 2:
        cv.line(x + 7, y + 1, x + 7, y + 14, o)
    if n >= 3:
        cv.line(x + 1, y + 7, x + 14, y + 7, o)


def g_layout(cv, x, y, o, f, code):
    """A viewport layout: the window's frame with the dividers of configuration `code`
    (1 one view, 2 one above the other, 3 side by side, 4 one on top and two below,
    6 one on the left and two stacked on the right, 8 two rows of two)."""
    cv.rect(x + 1, y + 2, x + 14, y + 13, f)
    cv.rect(x + 1, y + 2, x + 14, y + 13, o, fill=False)
    if code in (2, 4, 8):
        cv.line(x + 1, y + 7, x + 14, y + 7, o)
    if code in (3, 6, 8):
        cv.line(x + 7, y + 2, x + 7, y + 13, o)
    if code == 4:
        cv.line(x + 7, y + 7, x + 7, y + 13, o)
    if code == 6:
        cv.line(x + 7, y + 7, x + 14, y + 7, o)


# The View toolbar's viewport layouts: (strip, first tile) and the configurations in order.
LAYOUT_TILES = (3, 12, (1, 2, 3, 4, 6, 8))


GLYPHS = [g_page, g_folder, g_disk, g_printer, g_camera, g_cube, g_lens, g_eye, g_plot,
          g_mesh, g_plane, g_set, g_vector, g_pick, g_cross, g_iso, g_trace, g_text,
          lambda cv, x, y, o, f: g_arrow(cv, x, y, o, f, 0),
          lambda cv, x, y, o, f: g_arrow(cv, x, y, o, f, 1),
          lambda cv, x, y, o, f: g_arrow(cv, x, y, o, f, 2),
          lambda cv, x, y, o, f: g_arrow(cv, x, y, o, f, 3),
          lambda cv, x, y, o, f: g_play(cv, x, y, o, f, 0),
          lambda cv, x, y, o, f: g_play(cv, x, y, o, f, 1),
          lambda cv, x, y, o, f: g_play(cv, x, y, o, f, 2),
          lambda cv, x, y, o, f: g_play(cv, x, y, o, f, 3),
          lambda cv, x, y, o, f: g_grid4(cv, x, y, o, f, 1),
          lambda cv, x, y, o, f: g_grid4(cv, x, y, o, f, 2),
          lambda cv, x, y, o, f: g_grid4(cv, x, y, o, f, 3)]


def small_strip(number):
    width, height, tile, tiles, ncol, cpp, transparent = STRIPS[number]
    cols = palette(ncol, transparent, number)
    cv = Canvas(width, height, 0)
    for t in range(tiles):
        glyph = GLYPHS[(t + 5 * (number - 1)) % len(GLYPHS)]
        outline = 1  # black
        fill = 3 + (t * 5 + number) % (ncol - 3) if ncol > 3 else 2
        first = LAYOUT_TILES[1]
        if number == LAYOUT_TILES[0] and first <= t < first + len(LAYOUT_TILES[2]):
            g_layout(cv, t * tile, 0, outline, fill, LAYOUT_TILES[2][t - first])
        else:
            glyph(cv, t * tile, 0, outline, fill)
        if number == 1 and ncol > 40:
            # the first strip's pictures carry a shaded edge of their own colours
            shade = 3 + (t * 3 + 40) % (ncol - 3)
            for i in range(3, 13):
                if cv.px[14][t * tile + i] == 0:
                    cv.put(t * tile + i, 15, shade)
    return cv, cols


# Element-type drawings for the rich-text images: black lines on white.
def element_strip():
    width, height, tile, tiles, ncol, cpp, transparent = STRIPS[8]
    cv = Canvas(width, height, 0)
    names = ["Point", "Beam", "Beam_3", "Triangle", "Triangle_6", "Quad", "Quad_8", "Quad_9",
             "Tetrahedron", "Tetrahedron_10", "Pentahedron", "Pentahedron_15", "Pyramid",
             "Pyramid_13", "Hexahedron", "Hexahedron_20"]
    for t, name in enumerate(names):
        x0 = t * tile
        tw = tile if t < tiles - 1 else width - x0
        ox, oy = x0 + 8, 10

        def P(a, b):
            return (ox + int(a * (tw - 18) / 60), oy + int(b * 52 / 55))

        base = name.split("_")[0]
        mids = "_" in name
        edges = []
        if base == "Point":
            cv.circle(*P(30, 27), 4, 1, fill=True)
            continue
        if base == "Beam":
            edges = [(P(5, 45), P(55, 10))]
        elif base == "Triangle":
            edges = [(P(5, 50), P(55, 50)), (P(55, 50), P(25, 5)), (P(25, 5), P(5, 50))]
        elif base == "Quad":
            c = [P(5, 50), P(55, 50), P(55, 5), P(5, 5)]
            edges = list(zip(c, c[1:] + c[:1]))
        elif base == "Tetrahedron":
            a, b, c, d = P(5, 50), P(50, 52), P(58, 25), P(25, 2)
            edges = [(a, b), (b, c), (c, a), (a, d), (b, d), (c, d)]
        elif base == "Pentahedron":
            a, b, c = P(5, 52), P(40, 52), P(20, 38)
            d, e, f = P(20, 17), P(55, 17), P(35, 2)
            edges = [(a, b), (b, c), (c, a), (d, e), (e, f), (f, d), (a, d), (b, e), (c, f)]
        elif base == "Pyramid":
            a, b, c, d, e = P(5, 48), P(40, 52), P(58, 40), P(22, 36), P(30, 2)
            edges = [(a, b), (b, c), (c, d), (d, a), (a, e), (b, e), (c, e), (d, e)]
        elif base == "Hexahedron":
            f = [P(3, 52), P(42, 52), P(42, 15), P(3, 15)]
            k = [P(18, 38), P(58, 38), P(58, 2), P(18, 2)]
            edges = list(zip(f, f[1:] + f[:1])) + list(zip(k, k[1:] + k[:1])) + list(zip(f, k))
        for (a, b) in edges:
            cv.line(*a, *b, 1)
            for p in (a, b):
                cv.rect(p[0] - 1, p[1] - 1, p[0] + 1, p[1] + 1, 1)
            if mids or name == "Beam_3":
                m = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
                cv.circle(m[0], m[1], 1, 1)
        if name == "Quad_9":
            m = P(30, 27)
            cv.circle(m[0], m[1], 1, 1)
    return cv, [transparent, (0, 0, 0)]


# Mouse cursors: outline, fill, transparent and one mark colour.
def cursor_strip():
    width, height, tile, tiles, ncol, cpp, transparent = STRIPS[9]
    cols = [transparent, (0, 0, 0), (255, 255, 255), (200, 0, 0)]
    cv = Canvas(width, height, 0)
    for t in range(tiles):
        x = t * tile
        if t <= 2:  # centred on (9, 9): rotation, spin, roll
            cv.circle(x + 9, 9, 7, 1)
            cv.circle(x + 9, 9, 6, 2)
            cv.line(x + 9, 6, x + 9, 12, 1)
            cv.line(x + 6, 9, x + 12, 9, 1)
            if t == 1:
                cv.line(x + 16, 2, x + 16, 16, 3)
            if t == 2:
                cv.line(x + 2, 16, x + 16, 16, 3)
        elif t <= 6:  # arrows and hands with the default hot spot
            g = [g_pick, g_lens, g_eye, g_cube][t - 3]
            scale_tile(cv, x, 0, g, 1, 2)
        else:  # centred on (10, 10): cross hairs for picking
            cv.line(x + 10, 1, x + 10, 19, 1)
            cv.line(x + 1, 10, x + 19, 10, 1)
            cv.rect(x + 7, 7, x + 13, 13, [1, 3, 2, 3][t - 7], fill=False)
            if t >= 9:
                cv.circle(x + 10, 10, 5 + (t - 9), 3)
    return cv, cols


def scale_tile(cv, x, y, glyph, o, f):
    small = Canvas(16, 16, 0)
    glyph(small, 0, 0, o, f)
    for j in range(16):
        for i in range(16):
            c = small.px[j][i]
            if c:
                cv.rect(x + 2 * i, y + 2 * j, x + 2 * i + 1, y + 2 * j + 1, c)


# The larger pictures of the about box and the start page.
def picture_strip():
    width, height, tile, tiles, ncol, cpp, transparent = STRIPS[10]
    cols = [transparent, (0, 0, 0)]
    # a blue-to-red fringe ramp, the colours of a result legend
    for i in range(ncol - 2):
        h = 0.66 * (1 - i / (ncol - 3))
        cols.append(hsv(h, 0.9, 0.95))
    cv = Canvas(width, height, 0)
    for t in range(tiles):
        x0 = t * tile
        cx, cy = x0 + 50, 52
        for yy in range(100):
            for xx in range(100):
                u, v = xx - 50, yy - 52
                inside = [abs(u) + abs(v) < 40, u * u + v * v < 1500, max(abs(u), abs(v)) < 36,
                          abs(u) < 40 and abs(v) < 20, (u * u) / 1600 + (v * v) / 900 < 1,
                          abs(u) + 2 * abs(v) < 60][t]
                if inside:
                    level = int((math.hypot(u, v + 10 * t) / 60) * (ncol - 2))
                    cv.put(x0 + xx, yy, 2 + min(ncol - 3, max(0, level)))
        cv.circle(cx, cy, 44, 1)
    return cv, cols


def write_xpm(number, cv, cols):
    width, height, tile, tiles, ncol, cpp, transparent = STRIPS[number]
    assert len(cols) == ncol, (number, len(cols))
    if cpp == 1:
        codes = [CHARS[i] for i in range(ncol)]
    else:
        codes = [CHARS[i // len(CHARS)] + CHARS[i % len(CHARS)] for i in range(ncol)]
    name = "kMqIconStripXpm%d" % number
    lines = ['"%d %d %d %d"' % (width, height, ncol, cpp)]
    for code, (r, g, b) in zip(codes, cols):
        lines.append('"%s c #%02X%02X%02X"' % (code, r, g, b))
    for row in cv.px:
        lines.append('"' + "".join(codes[c] for c in row) + '"')
    path = os.path.join(OUT, "MqIconStrip%02d.xpm" % number)
    with open(path, "w") as out:
        out.write("/* XPM */\n")
        out.write("// Generated by tools/gen_icon_strips.py; edit the script, not this file.\n")
        out.write("static const char* const %s[] = {\n" % name)
        out.write(",\n".join(lines))
        out.write("};\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(1, 8):
        cv, cols = small_strip(n)
        write_xpm(n, cv, cols)
    write_xpm(8, *element_strip())
    write_xpm(9, *cursor_strip())
    write_xpm(10, *picture_strip())


if __name__ == "__main__":
    main()
