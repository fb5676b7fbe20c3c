#!/usr/bin/env python3
"""Draws the page-design images.

Writes resources/pagedesign/<id>.png (and <id>@2x.png): the task-pane
buttons 526 header and footer, 527 background, 528 watermark and 535 Bates
number (24 px), and the dialog bitmaps 613 (a page with a header band) and
614 (a page with a footer band), 48 px. Only the Python standard library is
used and the output is byte-for-byte reproducible.

Usage: make_pagedesign_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402
from make_toolbar_images import Pen, page  # noqa: E402

INK = rgb(64, 64, 64)
ACCENT = rgb(251, 167, 91)
BLUE = rgb(42, 110, 190)
SHADE = rgb(190, 215, 240)
GREY = rgb(170, 170, 170, 160)


def lines(p, y0, y1, x0=8, x1=16):
    y = y0
    while y <= y1:
        p.line(x0, y, x1, y, 1.0, GREY)
        y += 3


def header_footer(p):
    page(p)
    p.rect(6, 3, 18, 6, BLUE)
    p.rect(6, 18, 18, 21, BLUE)
    lines(p, 9, 15)


def background(p):
    page(p)
    p.rect(6, 3, 18, 21, SHADE)
    lines(p, 6, 18)


def watermark(p):
    page(p)
    lines(p, 5, 19)
    p.line(7, 18, 17, 6, 2.4, ACCENT)


def bates(p):
    page(p)
    lines(p, 5, 14)
    p.rect(9, 17, 18, 21, INK)
    for x in (10.5, 13, 15.5):
        p.rect(x, 18.2, x + 1.2, 19.8, rgb(255, 255, 255))


def header_band(p):
    page(p)
    p.rect(6, 3, 18, 7, ACCENT)
    lines(p, 10, 19)


def footer_band(p):
    page(p)
    lines(p, 5, 14)
    p.rect(6, 17, 18, 21, ACCENT)


IMAGES = {
    526: (header_footer, 24),
    527: (background, 24),
    528: (watermark, 24),
    535: (bates, 24),
    613: (header_band, 48),
    614: (footer_band, 48),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    folder = os.path.join(out, "pagedesign")
    os.makedirs(folder, exist_ok=True)
    for image_id, (painter, size) in sorted(IMAGES.items()):
        for scale, suffix in ((1, ""), (2, "@2x")):
            canvas = Canvas(size, size, scale)
            painter(Pen(canvas, size))
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(canvas.png())


if __name__ == "__main__":
    main()
