#!/usr/bin/env python3
"""Draws the button images of the built-in toolbars and the caption-bar icons.

Writes resources/toolbars/<id>.png (and <id>@2x.png, twice the resolution):
the 24-pixel images 346-365, 436, the 16-pixel images 367-389, 435, the
caption-bar icons 426 (information), 427 (warning) and 428 (error) at 16
pixels, and the full-screen exit button 1632 at 24 pixels. Every picture is
drawn in a 24-unit square and scaled to its size. Only the Python standard
library is used (the canvas of make_skin_images.py) and the output is
byte-for-byte reproducible.

Usage: make_toolbar_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

INK = rgb(64, 64, 64)
BLUE = rgb(42, 110, 190)
LIGHT_BLUE = rgb(196, 222, 246)
PAPER = rgb(255, 255, 255)
PAPER_EDGE = rgb(120, 120, 120)
GREEN = rgb(60, 150, 70)
FOLDER = rgb(236, 186, 72)
FOLDER_DARK = rgb(196, 142, 40)
RED = rgb(200, 52, 48)
YELLOW = rgb(244, 196, 48)


class Pen:
    """Draws in 24 units on a canvas of any size."""

    def __init__(self, canvas, size):
        self.c = canvas
        self.k = size / 24.0

    def _p(self, v):
        return v * self.k

    def rect(self, x0, y0, x1, y1, color):
        self.c.rect(self._p(x0), self._p(y0), self._p(x1), self._p(y1), color)

    def rounded(self, x0, y0, x1, y1, r, color):
        self.c.rounded(self._p(x0), self._p(y0), self._p(x1), self._p(y1), self._p(r), color)

    def framed(self, x0, y0, x1, y1, r, fill, border, width=1.2):
        self.c.framed(self._p(x0), self._p(y0), self._p(x1), self._p(y1), self._p(r), fill, border,
                      max(1.0, self._p(width)))

    def polygon(self, points, color):
        self.c.polygon([(self._p(x), self._p(y)) for x, y in points], color)

    def line(self, x0, y0, x1, y1, width, color):
        self.c.line(self._p(x0), self._p(y0), self._p(x1), self._p(y1), max(1.0, self._p(width)), color)

    def disc(self, cx, cy, r, color):
        cx, cy, r = self._p(cx), self._p(cy), self._p(r)
        self.c.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color,
                     (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))

    def ring(self, cx, cy, r, width, color, start=0.0, end=360.0):
        cx, cy, r, w = self._p(cx), self._p(cy), self._p(r), max(1.0, self._p(width))

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > w / 2:
                return False
            angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
            return start <= angle <= end if start <= end else angle >= start or angle <= end
        self.c.shape(inside, color, (cx - r - w, cy - r - w, cx + r + w, cy + r + w))


def page(p, x0=5, y0=2, x1=19, y1=22):
    p.framed(x0, y0, x1, y1, 0.5, PAPER, PAPER_EDGE)


def arrow_shape(p, direction, color, cx=12, cy=12, size=9):
    s = size
    if direction == "left":
        p.polygon([(cx - s, cy), (cx - 1, cy - s * 0.8), (cx - 1, cy - 3), (cx + s, cy - 3),
                   (cx + s, cy + 3), (cx - 1, cy + 3), (cx - 1, cy + s * 0.8)], color)
    elif direction == "right":
        p.polygon([(cx + s, cy), (cx + 1, cy - s * 0.8), (cx + 1, cy - 3), (cx - s, cy - 3),
                   (cx - s, cy + 3), (cx + 1, cy + 3), (cx + 1, cy + s * 0.8)], color)
    elif direction == "up":
        p.polygon([(cx, cy - s), (cx - s * 0.8, cy - 1), (cx - 3, cy - 1), (cx - 3, cy + s),
                   (cx + 3, cy + s), (cx + 3, cy - 1), (cx + s * 0.8, cy - 1)], color)
    else:
        p.polygon([(cx, cy + s), (cx - s * 0.8, cy + 1), (cx - 3, cy + 1), (cx - 3, cy - s),
                   (cx + 3, cy - s), (cx + 3, cy + 1), (cx + s * 0.8, cy + 1)], color)


def open_file(p):
    p.polygon([(2, 6), (9, 6), (11, 8), (21, 8), (21, 20), (2, 20)], FOLDER_DARK)
    p.polygon([(5, 11), (23, 11), (20, 20), (2, 20)], FOLDER)


def save(p):
    p.framed(3, 3, 21, 21, 1.5, BLUE, rgb(28, 72, 130))
    p.rect(7, 3.6, 17, 10, PAPER)
    p.rect(13.5, 4.5, 15.5, 9, BLUE)
    p.rect(7, 14, 17, 20.4, LIGHT_BLUE)


def printer(p):
    p.framed(7, 2, 17, 10, 0.5, PAPER, PAPER_EDGE)
    p.framed(2, 9, 22, 18, 2, rgb(150, 150, 150), rgb(90, 90, 90))
    p.framed(6, 14, 18, 22, 0.5, PAPER, PAPER_EDGE)
    p.rect(8, 17, 16, 18, INK)
    p.disc(19, 12, 1, GREEN)


def email(p):
    p.framed(2, 5, 22, 19, 1, PAPER, PAPER_EDGE)
    p.line(2.5, 5.5, 12, 13, 1.4, BLUE)
    p.line(21.5, 5.5, 12, 13, 1.4, BLUE)


def prev_page(p):
    p.disc(12, 12, 10, BLUE)
    arrow_shape(p, "up", PAPER, size=7)


def next_page(p):
    p.disc(12, 12, 10, BLUE)
    arrow_shape(p, "down", PAPER, size=7)


def hand(p):
    skin = rgb(250, 216, 170)
    edge = rgb(150, 110, 70)
    for x0, top in ((6, 5), (9.5, 3), (13, 4), (16.5, 6)):
        p.framed(x0, top, x0 + 3.4, 15, 1.6, skin, edge, 1.0)
    p.framed(5, 11, 20, 22, 4, skin, edge, 1.0)
    p.polygon([(5.5, 13), (2, 10), (3.5, 8.5), (7, 11)], skin)


def go_back(p):
    arrow_shape(p, "left", GREEN)


def go_forward(p):
    arrow_shape(p, "right", GREEN)


def actual_size(p):
    page(p)
    p.rect(8, 6, 9.6, 18, BLUE)
    p.rect(14.4, 6, 16, 18, BLUE)
    p.rect(11.3, 9, 12.7, 10.4, BLUE)
    p.rect(11.3, 13.6, 12.7, 15, BLUE)


def fit_page(p):
    page(p)
    p.framed(7.5, 4.5, 16.5, 19.5, 0, LIGHT_BLUE, BLUE, 1.0)


def fit_width(p):
    page(p, 2, 4, 22, 20)
    p.line(4, 12, 20, 12, 1.6, BLUE)
    p.polygon([(3.5, 12), (7.5, 8.5), (7.5, 15.5)], BLUE)
    p.polygon([(20.5, 12), (16.5, 8.5), (16.5, 15.5)], BLUE)


def fit_visible(p):
    page(p, 2, 4, 22, 20)
    for y in (7, 10, 16):
        p.rect(5, y, 19, y + 1.2, PAPER_EDGE)
    p.line(5, 13, 19, 13, 1.4, BLUE)
    p.polygon([(4, 13), (7, 10.5), (7, 15.5)], BLUE)
    p.polygon([(20, 13), (17, 10.5), (17, 15.5)], BLUE)


def magnifier(p, plus):
    p.line(14.5, 14.5, 21, 21, 3.2, INK)
    p.disc(10, 10, 7.5, INK)
    p.disc(10, 10, 6, LIGHT_BLUE)
    p.rect(6.5, 9.2, 13.5, 10.8, BLUE)
    if plus:
        p.rect(9.2, 6.5, 10.8, 13.5, BLUE)


def zoom_out(p):
    magnifier(p, False)


def zoom_in(p):
    magnifier(p, True)


def rotate_right(p):
    p.ring(12, 13, 7, 2.4, BLUE, 200, 350)
    p.ring(12, 13, 7, 2.4, BLUE, 0, 120)
    p.polygon([(19, 3.5), (20.5, 11), (13, 9.5)], BLUE)


def info_icon(p):
    p.disc(12, 12, 11, BLUE)
    p.disc(12, 6.5, 1.8, PAPER)
    p.rect(10.4, 10, 13.6, 19, PAPER)


def warning_icon(p):
    p.polygon([(12, 1.5), (23, 21.5), (1, 21.5)], YELLOW)
    p.rect(10.6, 8, 13.4, 15.5, INK)
    p.disc(12, 18.5, 1.6, INK)


def error_icon(p):
    p.disc(12, 12, 11, RED)
    p.line(7.5, 7.5, 16.5, 16.5, 3, PAPER)
    p.line(16.5, 7.5, 7.5, 16.5, 3, PAPER)


def exit_full_screen(p):
    p.framed(1, 1, 23, 23, 3, rgb(70, 70, 70), rgb(30, 30, 30))
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        cx, cy = 12 - sx * 6.5, 12 - sy * 6.5
        tx, ty = 12 - sx * 2, 12 - sy * 2
        p.line(cx, cy, tx, ty, 2, PAPER)
        p.polygon([(tx, ty), (tx + sx * -0.2, ty - sy * 4.5), (tx - sx * 4.5, ty + sy * -0.2)], PAPER)


# id: (painter, size in pixels)
IMAGES = {
    346: (open_file, 24), 367: (open_file, 16),
    347: (save, 24), 370: (save, 16),
    348: (printer, 24), 369: (printer, 16),
    349: (email, 24), 368: (email, 16),
    351: (prev_page, 24), 372: (prev_page, 16),
    352: (next_page, 24), 373: (next_page, 16),
    365: (hand, 24), 383: (hand, 16),
    354: (go_back, 24), 388: (go_back, 16),
    355: (go_forward, 24), 389: (go_forward, 16),
    357: (actual_size, 24), 380: (actual_size, 16),
    358: (fit_page, 24), 379: (fit_page, 16),
    359: (fit_width, 24), 378: (fit_width, 16),
    436: (fit_visible, 24), 435: (fit_visible, 16),
    360: (zoom_out, 24), 382: (zoom_out, 16),
    361: (zoom_in, 24), 381: (zoom_in, 16),
    362: (rotate_right, 24), 376: (rotate_right, 16),
    426: (info_icon, 16), 427: (warning_icon, 16), 428: (error_icon, 16),
    1632: (exit_full_screen, 24),
}


def draw(painter, size, scale):
    canvas = Canvas(size, size, scale)
    painter(Pen(canvas, size))
    return canvas.png()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    folder = os.path.join(out, "toolbars")
    os.makedirs(folder, exist_ok=True)
    for image_id, (painter, size) in sorted(IMAGES.items()):
        for scale, suffix in ((1, ""), (2, "@2x")):
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(draw(painter, size, scale))


if __name__ == "__main__":
    main()
