#!/usr/bin/env python3
"""Draws the cursors of the navigation tools.

Writes resources/cursors/<id>.png for the hand tool (6660 open hand, 6658
closed hand, 6661 full-screen hand with a downward arrow, 6663 pointing hand,
6659 arrow over a guide line), the zoom tool (6666 magnifier with plus,
6667 magnifier with minus, 6668 empty magnifier) and the text selection
(4570 arrow over selected text, 4571 cross for a rectangle selection, 4572
arrow dragging text out). Uses the drawing canvas of
make_skin_images.py; the output is byte-for-byte reproducible.

Usage: make_view_cursors.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

BLACK = rgb(0, 0, 0)
WHITE = rgb(255, 255, 255)


def disc(canvas, cx, cy, r, color):
    canvas.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color, (cx - r, cy - r, cx + r, cy + r))


def outlined(canvas, draw):
    draw(WHITE, 1.0)
    draw(BLACK, 0.0)


def hand(canvas, fingers_up, closed, pointing=False):
    # Palm and fingers as rounded bars, outlined in black over white.
    def draw(color, grow):
        if color == BLACK:
            inner = WHITE
            draw_parts(BLACK, 1.0)
            draw_parts(inner, 0.0)
        else:
            pass

    def draw_parts(color, grow):
        canvas.rounded(8 - grow, 14 - grow, 25 + grow, 29 + grow, 4 + grow, color)
        if pointing:
            canvas.rounded(12 - grow, 3 - grow, 16 + grow, 18, 2 + grow, color)
            for i in range(3):
                x = 16 + i * 3
                canvas.rounded(x - grow, 12 - grow, x + 3 + grow, 18, 1.5 + grow, color)
        elif closed:
            for i in range(4):
                x = 9 + i * 4
                canvas.rounded(x - grow, 11 - grow, x + 4 + grow, 18, 2 + grow, color)
        else:
            for i, top in enumerate(fingers_up):
                x = 9 + i * 4
                canvas.rounded(x - grow, top - grow, x + 4 + grow, 18, 2 + grow, color)
            canvas.polygon([(8 - grow, 18), (3 - grow, 13 - grow), (6 + grow, 11 - grow), (11, 17)], color)

    draw(BLACK, 0)


def open_hand():
    canvas = Canvas(32, 32, 1)
    hand(canvas, (5, 3, 4, 7), False)
    return canvas.png()


def closed_hand():
    canvas = Canvas(32, 32, 1)
    hand(canvas, (), True)
    return canvas.png()


def pointing_hand():
    canvas = Canvas(32, 32, 1)
    hand(canvas, (), False, pointing=True)
    return canvas.png()


def full_screen_hand():
    canvas = Canvas(32, 32, 1)
    hand(canvas, (5, 3, 4, 7), False)
    canvas.polygon([(25, 20), (31, 20), (28, 26)], WHITE)
    canvas.polygon([(26, 21), (30, 21), (28, 24.5)], BLACK)
    canvas.rect(27, 14, 29, 21, BLACK)
    return canvas.png()


def guide_arrow():
    canvas = Canvas(32, 32, 1)

    def draw(color, grow):
        canvas.rect(15 - grow, 8 - grow, 17 + grow, 24 + grow, color)
        canvas.polygon([(11 - grow, 10 + grow), (16, 3 - 2 * grow), (21 + grow, 10 + grow)], color)
        canvas.polygon([(11 - grow, 22 - grow), (16, 29 + 2 * grow), (21 + grow, 22 - grow)], color)
        canvas.rect(4 - grow, 15 - grow, 28 + grow, 17 + grow, color)
    outlined(canvas, lambda c, g: draw(c, g))
    return canvas.png()


def magnifier(sign):
    canvas = Canvas(32, 32, 1)
    canvas.line(18, 18, 28, 28, 6, WHITE)
    canvas.line(18, 18, 27, 27, 4, BLACK)
    disc(canvas, 12, 12, 10, BLACK)
    disc(canvas, 12, 12, 8, WHITE)
    if sign in ("+", "-"):
        canvas.rect(7, 11, 17, 13, BLACK)
    if sign == "+":
        canvas.rect(11, 7, 13, 17, BLACK)
    return canvas.png()


def arrow_pointer(canvas):
    def draw(color, grow):
        canvas.polygon([(1 - grow, 1 - 2 * grow), (1 - grow, 19 + 2 * grow), (6, 15), (10 + grow, 23 + grow),
                        (13 + grow, 22), (9 + grow, 14 - grow), (14 + 2 * grow, 14 - grow)], color)
    outlined(canvas, lambda c, g: draw(c, g))


def selection_arrow():
    # The arrow with three lines of selected text beside it.
    canvas = Canvas(32, 32, 1)
    canvas.rect(15, 17, 30, 29, BLACK)
    canvas.rect(16, 18, 29, 28, rgb(153, 193, 241))
    for top in (19, 22, 25):
        canvas.rect(17, top, 28, top + 1, BLACK)
    arrow_pointer(canvas)
    return canvas.png()


def rectangle_cross():
    # A thin cross with a small dotted rectangle below right of its centre.
    canvas = Canvas(32, 32, 1)

    def draw(color, grow):
        canvas.rect(15 - grow, 4 - grow, 16 + grow, 27 + grow, color)
        canvas.rect(4 - grow, 15 - grow, 27 + grow, 16 + grow, color)
    outlined(canvas, lambda c, g: draw(c, g))
    for x in range(19, 30, 2):
        canvas.rect(x, 19, x + 1, 20, BLACK)
        canvas.rect(x, 28, x + 1, 29, BLACK)
    for y in range(19, 30, 2):
        canvas.rect(19, y, 20, y + 1, BLACK)
        canvas.rect(28, y, 29, y + 1, BLACK)
    return canvas.png()


def drag_out_arrow():
    # The arrow carrying a dashed box.
    canvas = Canvas(32, 32, 1)
    canvas.rect(14, 18, 30, 30, WHITE)
    for x in range(14, 30, 3):
        canvas.rect(x, 18, x + 2, 19, BLACK)
        canvas.rect(x, 29, x + 2, 30, BLACK)
    for y in range(18, 30, 3):
        canvas.rect(14, y, 15, y + 2, BLACK)
        canvas.rect(29, y, 30, y + 2, BLACK)
    arrow_pointer(canvas)
    return canvas.png()


CURSORS = {
    4570: selection_arrow,
    4571: rectangle_cross,
    4572: drag_out_arrow,
    6658: closed_hand,
    6659: guide_arrow,
    6660: open_hand,
    6661: full_screen_hand,
    6663: pointing_hand,
    6666: lambda: magnifier("+"),
    6667: lambda: magnifier("-"),
    6668: lambda: magnifier(""),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(os.path.join(out, "cursors"), exist_ok=True)
    for cursor_id, painter in sorted(CURSORS.items()):
        with open(os.path.join(out, "cursors", "%d.png" % cursor_id), "wb") as f:
            f.write(painter())


if __name__ == "__main__":
    main()
