#!/usr/bin/env python3
"""Draws the button images of the "Format" toolbar and of the Select Text tool.

Writes resources/format/<id>.png (and <id>@2x.png, twice the resolution): the
24-pixel images 250-271 and the 16-pixel images 280-301 of the "Format"
toolbar's controls, the menu image 496 (16 pixels) and the tool-pane image 497
(24 pixels) of the Select Text tool. The coloured parts of the text-colour
(252), border-colour (258) and fill-colour (256) icons are drawn in the key
colours RGB(0, 153, 255) and RGB(180, 239, 76) on whole pixels, so that the
program can redraw exactly those pixels in the current colour. Only the Python
standard library is used (the canvas of make_skin_images.py) and the output is
byte-for-byte reproducible.

Usage: make_format_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402
from make_toolbar_images import Pen  # noqa: E402

INK = rgb(48, 48, 48)
BLUE = rgb(42, 110, 190)
RED = rgb(200, 52, 48)
PAPER = rgb(255, 255, 255)
PAPER_EDGE = rgb(120, 120, 120)
GREY = rgb(150, 150, 150)
HIGHLIGHT = rgb(150, 196, 246)
# The key colours the program recolours (COLORREF 0x00FF9900 and 0x004CEFB4).
TEXT_KEY = rgb(0, 153, 255)
FILL_KEY = rgb(180, 239, 76)


def letter_t(p, x0=5, y0=3, x1=19, y1=17, stem=3.0, bar=3.0, color=INK):
    p.rect(x0, y0, x1, y0 + bar, color)
    cx = (x0 + x1) / 2.0
    p.rect(cx - stem / 2, y0, cx + stem / 2, y1, color)


def letter_a(p, x0, y0, x1, y1, width=2.2, color=INK):
    cx = (x0 + x1) / 2.0
    p.line(x0, y1, cx, y0, width, color)
    p.line(cx, y0, x1, y1, width, color)
    p.rect(x0 + (x1 - x0) * 0.27, y0 + (y1 - y0) * 0.6, x1 - (x1 - x0) * 0.27,
           y0 + (y1 - y0) * 0.6 + width * 0.8, color)


def letter_v(p, x0, y0, x1, y1, width=2.2, color=INK):
    cx = (x0 + x1) / 2.0
    p.line(x0, y0, cx, y1, width, color)
    p.line(cx, y1, x1, y0, width, color)


def double_arrow(p, x0, x1, y, color=BLUE):
    p.line(x0 + 1, y, x1 - 1, y, 1.4, color)
    p.polygon([(x0, y), (x0 + 3.5, y - 2.5), (x0 + 3.5, y + 2.5)], color)
    p.polygon([(x1, y), (x1 - 3.5, y - 2.5), (x1 - 3.5, y + 2.5)], color)


def font_name(p):
    letter_a(p, 2, 4, 14, 20, 2.6)
    letter_a(p, 13, 10, 22, 20, 2.0, BLUE)


def font_size(p):
    letter_t(p, 2, 3, 14, 20, 3.0, 3.0)
    letter_t(p, 14, 10, 22, 20, 2.0, 2.0, BLUE)


def text_color(p):
    letter_t(p, 5, 2, 19, 15)
    p.rect(3, 18, 21, 22, TEXT_KEY)


def bold(p):
    # A stem and two bowls, each bowl a half ring closed by two bars.
    p.rect(5, 3, 9.5, 21, INK)
    for top, bottom, right in ((3, 11.4, 16), (10.6, 21, 17.5)):
        w = 2.8
        r = (bottom - top - w) / 2.0
        cy = (top + bottom) / 2.0
        cx = right - w / 2.0 - r
        p.rect(8, top, cx, top + w, INK)
        p.rect(8, bottom - w, cx, bottom, INK)
        p.ring(cx, cy, r, w, INK, 270, 90)


def italic(p):
    p.polygon([(11, 3), (18, 3), (17.4, 5), (15.4, 5), (11.8, 19), (13.8, 19), (13.2, 21),
               (6, 21), (6.6, 19), (8.6, 19), (12.2, 5), (10.4, 5)], INK)


def fill_color(p):
    # A tipped bucket pouring paint, over a bar of the paint's colour.
    p.polygon([(4, 9), (11, 2), (18, 9), (11, 16)], PAPER_EDGE)
    p.polygon([(6, 9), (11, 4), (16, 9), (11, 14)], PAPER)
    p.line(11, 2, 8, 0.5, 1.2, INK)
    p.rect(17, 10, 20, 15, FILL_KEY)
    p.rect(3, 18, 21, 22, FILL_KEY)


def border_color(p):
    # The frame is the coloured part: whole pixels, nothing touching it.
    p.rect(2, 2, 22, 4, TEXT_KEY)
    p.rect(2, 20, 22, 22, TEXT_KEY)
    p.rect(2, 4, 4, 20, TEXT_KEY)
    p.rect(20, 4, 22, 20, TEXT_KEY)
    letter_t(p, 7, 6, 17, 18, 2.4, 2.4)


def lines(p, spans):
    for i, (x0, x1) in enumerate(spans):
        y = 4 + i * 4
        p.rect(x0, y, x1, y + 2, INK)


def align_left(p):
    lines(p, [(3, 21), (3, 15), (3, 21), (3, 13), (3, 19)])


def align_center(p):
    lines(p, [(3, 21), (6, 18), (3, 21), (7, 17), (4, 20)])


def align_right(p):
    lines(p, [(3, 21), (9, 21), (3, 21), (11, 21), (5, 21)])


def char_spacing(p):
    letter_t(p, 1, 2, 11, 14, 2.2, 2.2)
    letter_a(p, 13, 2, 23, 14, 2.2)
    double_arrow(p, 2, 22, 19)


def word_spacing(p):
    letter_v(p, 1, 2, 10, 14)
    letter_a(p, 14, 2, 23, 14)
    double_arrow(p, 2, 22, 19)


def horz_scale(p):
    letter_t(p, 6, 2, 18, 14, 2.6, 2.6)
    double_arrow(p, 2, 22, 19)


def line_spacing(p):
    p.line(5, 3, 5, 21, 1.4, BLUE)
    p.polygon([(5, 2), (2.5, 5.5), (7.5, 5.5)], BLUE)
    p.polygon([(5, 22), (2.5, 18.5), (7.5, 18.5)], BLUE)
    for y in (5, 11, 17):
        p.rect(10, y, 21, y + 2, INK)


def underline(p):
    letter_t(p, 5, 2, 19, 16)
    p.rect(4, 19, 20, 21, INK)


def one(p, x, y, h, color=BLUE):
    p.rect(x, y, x + 1.6, y + h, color)
    p.line(x + 0.2, y + 0.3, x - 1.6, y + 1.8, 1.2, color)


def superscript(p):
    letter_t(p, 2, 6, 16, 21)
    one(p, 19.5, 2, 7)


def subscript(p):
    letter_t(p, 2, 2, 16, 17)
    one(p, 19.5, 14, 7)


def strikeout(p):
    letter_t(p, 5, 2, 19, 21)
    p.rect(2, 11, 22, 13, RED)


def indent_page(p):
    p.framed(9, 2, 21, 22, 0.5, PAPER, PAPER_EDGE)
    for y in (6, 10, 14, 18):
        p.rect(11, y, 19, y + 1.2, GREY)


def increase_indent(p):
    indent_page(p)
    p.rect(1, 11, 6, 13, BLUE)
    p.polygon([(9, 12), (5, 8), (5, 16)], BLUE)


def decrease_indent(p):
    indent_page(p)
    p.rect(4, 11, 9, 13, BLUE)
    p.polygon([(1, 12), (5, 8), (5, 16)], BLUE)


def select_text(p):
    for y in (5, 10, 15):
        p.rect(2, y, 22, y + 3, HIGHLIGHT)
        p.rect(4, y + 1, 20, y + 2, GREY)
    # An I-beam.
    p.rect(11, 2, 13, 22, INK)
    p.rect(8, 2, 16, 3.6, INK)
    p.rect(8, 20.4, 16, 22, INK)


PAINTERS = [
    (250, 280, font_name), (251, 281, font_size), (252, 282, text_color), (253, 283, bold),
    (254, 284, italic), (256, 286, fill_color), (258, 288, border_color),
    (259, 289, align_left), (260, 290, align_center), (261, 291, align_right),
    (262, 292, char_spacing), (263, 293, word_spacing), (264, 294, horz_scale),
    (265, 295, line_spacing), (266, 296, underline), (267, 297, superscript),
    (268, 298, subscript), (269, 299, strikeout), (270, 300, increase_indent),
    (271, 301, decrease_indent),
]

# id: (painter, size in pixels)
IMAGES = {}
for large, small, painter in PAINTERS:
    IMAGES[large] = (painter, 24)
    IMAGES[small] = (painter, 16)
IMAGES[496] = (select_text, 16)
IMAGES[497] = (select_text, 24)


def draw(painter, size, scale):
    canvas = Canvas(size, size, scale)
    painter(Pen(canvas, size))
    return canvas.png()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    folder = os.path.join(out, "format")
    os.makedirs(folder, exist_ok=True)
    for image_id, (painter, size) in sorted(IMAGES.items()):
        for scale, suffix in ((1, ""), (2, "@2x")):
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(draw(painter, size, scale))


if __name__ == "__main__":
    main()
