#!/usr/bin/env python3
"""Draws the button pictures of the comment machinery.

Writes resources/images/606.png (a comment box with a check mark: "use these
properties as the default") and 607.png (the same, pressed: shifted and
darker), 18 x 18 pixels, for the comment Appearance page, and 608.png and
609.png, 24 x 24 pixels, for the Comment task pane's "Export Comments..."
(a note with an arrow leaving it) and "Import Comments..." (an arrow
entering it); transparent backgrounds. Uses the drawing canvas of
make_skin_images.py; the output is byte-for-byte reproducible.

Usage: make_markup_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402


def picture(pressed):
    canvas = Canvas(18, 18, 1)
    shift = 1 if pressed else 0
    note = rgb(230, 196, 60) if pressed else rgb(255, 220, 80)
    border = rgb(120, 90, 20)
    check = rgb(30, 120, 40) if pressed else rgb(40, 160, 50)
    canvas.framed(1 + shift, 2 + shift, 14 + shift, 13 + shift, 2, note, border)
    canvas.polygon([(4 + shift, 13 + shift), (8 + shift, 13 + shift), (5 + shift, 16 + shift)], border)
    canvas.line(7 + shift, 9 + shift, 10 + shift, 12 + shift, 2, check)
    canvas.line(10 + shift, 12 + shift, 16 + shift, 4 + shift, 2, check)
    return canvas.png()


def exchange_picture(outgoing):
    canvas = Canvas(24, 24, 1)
    note = rgb(255, 220, 80)
    border = rgb(120, 90, 20)
    arrow = rgb(40, 110, 200)
    canvas.framed(2, 3, 15, 17, 2, note, border)
    canvas.polygon([(5, 17), (9, 17), (6, 21)], border)
    for y in (7, 10, 13):
        canvas.line(5, y, 12, y, 1, border)
    # The arrow: from the note to the right edge, or from there into it.
    canvas.line(11, 12, 19, 12, 2.5, arrow)
    if outgoing:
        canvas.polygon([(18, 7), (23, 12), (18, 17)], arrow)
    else:
        canvas.polygon([(14, 7), (9, 12), (14, 17)], arrow)
        canvas.line(13, 12, 22, 12, 2.5, arrow)
    return canvas.png()


def main():
    base = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "resources")
    for name, pressed in (("606.png", False), ("607.png", True)):
        with open(os.path.join(base, "images", name), "wb") as f:
            f.write(picture(pressed))
    for name, outgoing in (("608.png", True), ("609.png", False)):
        with open(os.path.join(base, "images", name), "wb") as f:
            f.write(exchange_picture(outgoing))


if __name__ == "__main__":
    main()
