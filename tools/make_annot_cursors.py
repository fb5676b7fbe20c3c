#!/usr/bin/env python3
"""Draws the cursors of annotation editing.

Writes resources/cursors/<id>.png for ids 6640 and 6642-6652: double-headed arrows for
the resize grips (6647 and 6640 up-down, 6652 and 6642 left-right, 6651 and
6643 top-left to bottom-right, 6645 and 6644 top-right to bottom-left), a
pointer (6650), a four-way move cross (6648), the pointer with a
plus for copying (6649) and a barred circle for "not allowed" (6646); and
the 24 x 24 task-pane image of the annotation select tool
(resources/images/6653.png: a pointer over a dashed annotation box).
Uses the drawing canvas of make_skin_images.py; the output is
byte-for-byte reproducible.

Usage: make_annot_cursors.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

BLACK = rgb(0, 0, 0)
WHITE = rgb(255, 255, 255)
RED = rgb(200, 30, 30)


def outlined(draw):
    draw(WHITE, 1.0)
    draw(BLACK, 0.0)


def double_arrow(angle):
    canvas = Canvas(32, 32, 1)
    dx = math.cos(math.radians(angle))
    dy = math.sin(math.radians(angle))

    def draw(color, grow):
        x0, y0 = 16 - 10 * dx, 16 - 10 * dy
        x1, y1 = 16 + 10 * dx, 16 + 10 * dy
        canvas.line(x0, y0, x1, y1, 2 + 2 * grow, color)
        for (tx, ty, sx, sy) in ((x1, y1, dx, dy), (x0, y0, -dx, -dy)):
            px, py = -sy, sx
            canvas.polygon([(tx + sx * (2 + grow), ty + sy * (2 + grow)),
                            (tx - sx * 5 + px * (4 + grow), ty - sy * 5 + py * (4 + grow)),
                            (tx - sx * 5 - px * (4 + grow), ty - sy * 5 - py * (4 + grow))], color)

    outlined(draw)
    return canvas.png()


def pointer(plus=False):
    canvas = Canvas(32, 32, 1)

    def draw(color, grow):
        canvas.polygon([(4 - grow, 2 - 2 * grow), (4 - grow, 24 + grow), (9, 19), (13, 27 + grow),
                        (17 + grow, 25), (13, 18), (20 + 2 * grow, 18 + grow)], color)

    outlined(draw)
    if plus:
        canvas.rect(19, 23, 30, 26, WHITE)
        canvas.rect(23, 19, 26, 30, WHITE)
        canvas.rect(20, 24, 29, 25, BLACK)
        canvas.rect(24, 20, 25, 29, BLACK)
    return canvas.png()


def move_cross():
    canvas = Canvas(32, 32, 1)

    def draw(color, grow):
        canvas.line(16, 4, 16, 28, 2 + 2 * grow, color)
        canvas.line(4, 16, 28, 16, 2 + 2 * grow, color)
        for (tx, ty, sx, sy) in ((16, 2, 0, -1), (16, 30, 0, 1), (2, 16, -1, 0), (30, 16, 1, 0)):
            px, py = -sy, sx
            canvas.polygon([(tx + sx * grow, ty + sy * grow),
                            (tx - sx * 5 + px * (4 + grow), ty - sy * 5 + py * (4 + grow)),
                            (tx - sx * 5 - px * (4 + grow), ty - sy * 5 - py * (4 + grow))], color)

    outlined(draw)
    return canvas.png()


def not_allowed():
    canvas = Canvas(32, 32, 1)
    canvas.shape(lambda x, y: 100 <= (x - 16) ** 2 + (y - 16) ** 2 <= 196, WHITE, (1, 1, 31, 31))
    canvas.shape(lambda x, y: 121 <= (x - 16) ** 2 + (y - 16) ** 2 <= 169, RED, (2, 2, 30, 30))
    canvas.line(8, 8, 24, 24, 3, RED)
    return canvas.png()


CURSORS = {
    6640: lambda: double_arrow(90),
    6642: lambda: double_arrow(0),
    6643: lambda: double_arrow(45),
    6644: lambda: double_arrow(135),
    6645: lambda: double_arrow(135),
    6646: not_allowed,
    6647: lambda: double_arrow(90),
    6648: move_cross,
    6649: lambda: pointer(plus=True),
    6650: pointer,
    6651: lambda: double_arrow(45),
    6652: lambda: double_arrow(0),
}


def select_tool_image():
    canvas = Canvas(24, 24, 1)
    blue = rgb(60, 110, 200)
    for x in range(2, 21, 4):
        canvas.rect(x, 2, x + 2, 3, blue)
        canvas.rect(x, 16, x + 2, 17, blue)
    for y in range(2, 17, 4):
        canvas.rect(2, y, 3, y + 2, blue)
        canvas.rect(20, y, 21, y + 2, blue)

    def draw(color, grow):
        canvas.polygon([(9 - grow, 6 - 2 * grow), (9 - grow, 21 + grow), (12.5, 17.5), (15, 23 + grow),
                        (17.5 + grow, 22), (15, 16.5), (20 + 2 * grow, 16 + grow)], color)

    outlined(draw)
    return canvas.png()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(os.path.join(out, "cursors"), exist_ok=True)
    for cursor_id, painter in sorted(CURSORS.items()):
        with open(os.path.join(out, "cursors", "%d.png" % cursor_id), "wb") as f:
            f.write(painter())
    os.makedirs(os.path.join(out, "images"), exist_ok=True)
    with open(os.path.join(out, "images", "6653.png"), "wb") as f:
        f.write(select_tool_image())


if __name__ == "__main__":
    main()
