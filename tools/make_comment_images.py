#!/usr/bin/env python3
"""Draws the pictures of the sticky-note and text-markup tools.

Writes the 24 x 24 task-pane images of the Comment page's "Annotations"
group: resources/images/241.png (a yellow sticky note: "Add sticky note"),
455.png (a yellow bar over a text line: highlight), 458.png (underline),
461.png (strike-out), 464.png (a struck-out word with a caret: replace),
467.png (a caret between two words: insert), 470.png (a wavy underline) and
473.png (a dashed box tinted yellow: highlight an area); and the 32 x 32
tool cursors resources/cursors/6641.png (highlight), 6653.png (insert),
6654.png (replace), 6655.png (squiggly), 6656.png (strike-out) and
6657.png (underline): an I-beam with the tool's mark beside it.
Uses the drawing canvas of make_skin_images.py; the output is
byte-for-byte reproducible.

Usage: make_comment_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

BLACK = rgb(0, 0, 0)
WHITE = rgb(255, 255, 255)
TEXT = rgb(70, 70, 80)
YELLOW = rgb(255, 226, 40)
GREEN = rgb(51, 158, 0)
RED = rgb(220, 60, 60)
BLUE = rgb(60, 120, 230)
VIOLET = rgb(110, 110, 210)


def text_lines(canvas, ys, x0=4, x1=20):
    for y in ys:
        canvas.rect(x0, y, x1, y + 2, TEXT)


def wave(canvas, x0, x1, y, color, amplitude=1.5, step=3, width=1.3):
    x = x0
    up = True
    while x < x1:
        nx = min(x + step, x1)
        canvas.line(x, y + (-amplitude if up else amplitude), nx, y + (amplitude if up else -amplitude), width, color)
        x = nx
        up = not up


def note_image():
    canvas = Canvas(24, 24, 1)
    border = rgb(150, 120, 20)
    canvas.polygon([(3, 3), (21, 3), (21, 15), (15, 21), (3, 21)], border)
    canvas.polygon([(4, 4), (20, 4), (20, 14.5), (14.5, 20), (4, 20)], YELLOW)
    canvas.polygon([(14.5, 20), (15, 15), (20, 14.5)], rgb(230, 190, 30))
    for y in (8, 11, 14):
        canvas.line(6, y, 17 if y < 14 else 12, y, 1, border)
    return canvas.png()


def markup_image(kind):
    canvas = Canvas(24, 24, 1)
    if kind == "highlight":
        canvas.rect(2, 7, 22, 17, YELLOW)
        text_lines(canvas, (11,))
    elif kind == "underline":
        text_lines(canvas, (9,))
        canvas.rect(3, 15, 21, 17, GREEN)
    elif kind == "strikeout":
        text_lines(canvas, (6, 16))
        canvas.rect(4, 11, 20, 12, TEXT)
        canvas.rect(2, 10.5, 22, 12.5, RED)
    elif kind == "replace":
        text_lines(canvas, (7,), 3, 20)
        canvas.rect(3, 7.5, 20, 8.5, RED)
        canvas.line(8, 20, 12, 13, 1.6, VIOLET)
        canvas.line(12, 13, 16, 20, 1.6, VIOLET)
    elif kind == "insert":
        text_lines(canvas, (8,), 2, 10)
        text_lines(canvas, (8,), 14, 22)
        canvas.line(8, 19, 12, 11, 1.8, VIOLET)
        canvas.line(12, 11, 16, 19, 1.8, VIOLET)
    elif kind == "squiggly":
        text_lines(canvas, (8,))
        wave(canvas, 3, 21, 16, BLUE)
    elif kind == "area":
        canvas.rect(3, 4, 21, 20, rgb(255, 226, 40, 150))
        for x in range(3, 21, 4):
            canvas.rect(x, 4, x + 2, 5, TEXT)
            canvas.rect(x, 19, x + 2, 20, TEXT)
        for y in range(4, 20, 4):
            canvas.rect(3, y, 4, y + 2, TEXT)
            canvas.rect(20, y, 21, y + 2, TEXT)
    return canvas.png()


def cursor(mark):
    canvas = Canvas(32, 32, 1)
    # The I-beam; its hot spot is at (8, 16).
    for color, grow in ((WHITE, 1.0), (BLACK, 0.0)):
        canvas.line(8, 7, 8, 25, 1 + 2 * grow, color)
        canvas.line(5, 6, 11, 6, 1 + 2 * grow, color)
        canvas.line(5, 26, 11, 26, 1 + 2 * grow, color)
    if mark == "highlight":
        canvas.rect(14, 18, 28, 26, rgb(255, 226, 40))
        canvas.rect(16, 21, 26, 23, TEXT)
    elif mark == "underline":
        canvas.rect(15, 19, 27, 21, TEXT)
        canvas.rect(14, 24, 28, 26, GREEN)
    elif mark == "strikeout":
        canvas.rect(15, 20, 27, 24, TEXT)
        canvas.rect(14, 21.5, 28, 22.5, RED)
    elif mark == "squiggly":
        canvas.rect(15, 18, 27, 20, TEXT)
        wave(canvas, 14, 28, 24, BLUE)
    elif mark == "insert":
        canvas.line(15, 27, 20, 19, 2, VIOLET)
        canvas.line(20, 19, 25, 27, 2, VIOLET)
    elif mark == "replace":
        canvas.rect(15, 18, 27, 20, TEXT)
        canvas.rect(14, 18.5, 28, 19.5, RED)
        canvas.line(16, 28, 20, 22, 1.6, VIOLET)
        canvas.line(20, 22, 24, 28, 1.6, VIOLET)
    return canvas.png()


IMAGES = {
    241: note_image,
    455: lambda: markup_image("highlight"),
    458: lambda: markup_image("underline"),
    461: lambda: markup_image("strikeout"),
    464: lambda: markup_image("replace"),
    467: lambda: markup_image("insert"),
    470: lambda: markup_image("squiggly"),
    473: lambda: markup_image("area"),
}

CURSORS = {
    6641: lambda: cursor("highlight"),
    6653: lambda: cursor("insert"),
    6654: lambda: cursor("replace"),
    6655: lambda: cursor("squiggly"),
    6656: lambda: cursor("strikeout"),
    6657: lambda: cursor("underline"),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(os.path.join(out, "images"), exist_ok=True)
    os.makedirs(os.path.join(out, "cursors"), exist_ok=True)
    for image_id, painter in sorted(IMAGES.items()):
        with open(os.path.join(out, "images", "%d.png" % image_id), "wb") as f:
            f.write(painter())
    for cursor_id, painter in sorted(CURSORS.items()):
        with open(os.path.join(out, "cursors", "%d.png" % cursor_id), "wb") as f:
            f.write(painter())


if __name__ == "__main__":
    main()
