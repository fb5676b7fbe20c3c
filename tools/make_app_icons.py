#!/usr/bin/env python3
"""Draws the editor's application icon for the desktop's icon theme.

Writes packaging/icons/hicolor/<N>x<N>/apps/folivane.png for N = 16, 22, 24,
32, 48, 64, 128 and 256, and packaging/icons/hicolor/scalable/apps/folivane.svg,
all from one drawing: the orange tile of the start window's header mark with
a page (folded corner, text lines, the red band) and a leaf over its lower
right corner. Small sizes leave the text lines out and keep every edge at
least one pixel wide. Only the Python standard library is used and the
output is byte-for-byte reproducible.

Usage: make_app_icons.py [OUTPUT_DIR]   (default: <repository>/packaging/icons)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
UNITS = 256.0  # the drawing's own coordinates

TILE = rgb(251, 167, 91)
TILE_EDGE = rgb(214, 120, 40)
PAPER = rgb(255, 255, 255)
PAPER_EDGE = rgb(110, 110, 110)
FOLD = rgb(205, 205, 205)
LINES = rgb(170, 170, 170)
RED = rgb(200, 52, 48)
LEAF = rgb(72, 150, 64)
LEAF_RIB = rgb(40, 100, 36)

PAGE = (70, 34, 180, 214)  # x0, y0, x1, y1
FOLD_SIZE = 34
TEXT_LINES = (84, 108, 132)
BAND = (88, 150, 162, 180)


def page_outline(inset):
    x0, y0, x1, y1 = PAGE
    f = FOLD_SIZE
    return [(x0 + inset, y0 + inset), (x1 - f - inset * 0.4, y0 + inset), (x1 - inset, y0 + f + inset * 0.4),
            (x1 - inset, y1 - inset), (x0 + inset, y1 - inset)]


def fold_triangle():
    x0, y0, x1, _ = PAGE
    f = FOLD_SIZE
    return [(x1 - f, y0), (x1 - f, y0 + f), (x1, y0 + f)]


def leaf_outline(steps=24):
    """A leaf whose axis runs from its stalk (lower left) to its tip."""
    cx, cy, length, width, angle = 178.0, 186.0, 118.0, 30.0, math.radians(-40)
    upper, lower = [], []
    for i in range(steps + 1):
        t = i / steps
        along = (t - 0.5) * length
        across = width * math.sin(math.pi * t) ** 0.8
        upper.append((along, -across))
        lower.append((along, across))
    points = upper + lower[::-1][1:-1]
    ca, sa = math.cos(angle), math.sin(angle)
    return [(round(cx + x * ca - y * sa, 2), round(cy + x * sa + y * ca, 2)) for x, y in points]


def leaf_rib():
    cx, cy, length, angle = 178.0, 186.0, 118.0, math.radians(-40)
    ca, sa = math.cos(angle), math.sin(angle)
    a, b = -0.56 * length, 0.40 * length
    return (round(cx + a * ca, 2), round(cy + a * sa, 2), round(cx + b * ca, 2), round(cy + b * sa, 2))


class Scaled:
    """Draws the 256-unit drawing on a canvas of `size` pixels."""

    def __init__(self, canvas, size):
        self.c, self.k = canvas, size / UNITS

    def v(self, value):
        return value * self.k

    def width(self, value):
        return max(1.0, value * self.k)

    def polygon(self, points, color):
        self.c.polygon([(self.v(x), self.v(y)) for x, y in points], color)

    def rect(self, x0, y0, x1, y1, color):
        self.c.rect(self.v(x0), self.v(y0), self.v(x1), self.v(y1), color)

    def rounded(self, x0, y0, x1, y1, radius, color):
        self.c.rounded(self.v(x0), self.v(y0), self.v(x1), self.v(y1), self.v(radius), color)

    def line(self, x0, y0, x1, y1, width, color):
        self.c.line(self.v(x0), self.v(y0), self.v(x1), self.v(y1), self.width(width), color)


def draw(size):
    canvas = Canvas(size, size, 1)
    p = Scaled(canvas, size)
    small = size <= 24
    p.rounded(8, 8, 248, 248, 44, TILE_EDGE)
    inner = max(6.0, 1 / p.k)
    p.rounded(8 + inner, 8 + inner, 248 - inner, 248 - inner, 44 - inner, TILE)
    page_edge = max(6.0, 1 / p.k)
    p.polygon(page_outline(0), PAPER_EDGE)
    p.polygon(page_outline(page_edge), PAPER)
    p.polygon(fold_triangle(), FOLD)
    if not small:
        for y in TEXT_LINES:
            p.rect(88, y, 162, y + 10, LINES)
    p.rect(*BAND, RED)
    p.polygon(leaf_outline(), LEAF)
    x0, y0, x1, y1 = leaf_rib()
    if size >= 32:
        p.line(x0, y0, x1, y1, 5, LEAF_RIB)
    return canvas.png()


def svg():
    def pts(points):
        return " ".join("%g,%g" % point for point in points)

    x0, y0, x1, y1 = leaf_rib()
    lines = "".join('  <rect x="88" y="%d" width="74" height="10" fill="#aaaaaa"/>\n' % y for y in TEXT_LINES)
    bx0, by0, bx1, by1 = BAND
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
        '  <title>Folivane</title>\n'
        '  <rect x="11" y="11" width="234" height="234" rx="41" fill="#fba75b" stroke="#d67828" stroke-width="6"/>\n'
        '  <polygon points="%s" fill="#ffffff" stroke="#6e6e6e" stroke-width="6" stroke-linejoin="round"/>\n'
        '  <polygon points="%s" fill="#cdcdcd" stroke="#6e6e6e" stroke-width="3" stroke-linejoin="round"/>\n'
        '%s'
        '  <rect x="%d" y="%d" width="%d" height="%d" fill="#c83430"/>\n'
        '  <polygon points="%s" fill="#489640"/>\n'
        '  <line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#286424" stroke-width="5" stroke-linecap="round"/>\n'
        '</svg>\n' % (pts(page_outline(3)), pts(fold_triangle()), lines, bx0, by0, bx1 - bx0, by1 - by0,
                      pts(leaf_outline()), x0, y0, x1, y1))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "packaging", "icons")
    for size in SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "folivane.png"), "wb") as f:
            f.write(draw(size))
    folder = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "folivane.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
