#!/usr/bin/env python3
"""Draws the page organizer's images: its commands as they are, greyed and
highlighted (the "Pages" task-pane buttons among them), and the warning sign
of its dialogs.

Writes resources/organizer/<id>.png, 24 x 24, and their @2x copies, with the
canvas of make_skin_images.py, and prints the <image> lines of
resources/Quillon.organizer.xml; and the crop tool's drawing cursor,
resources/cursors/6672.png (32 x 32, hot spot at its centre: a cross with
the two corner marks of a crop). The output is byte-for-byte reproducible.

Usage: make_organizer_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

class Palette:
    def __init__(self, border, paper, blue, red, green, background=None):
        self.border, self.paper, self.blue, self.red, self.green = border, paper, blue, red, green
        self.background = background


# The buttons as they are; greyed (disabled); highlighted (hot).
NORMAL = Palette(rgb(0x4A, 0x5A, 0x70), rgb(0xFF, 0xFF, 0xFF), rgb(0x2F, 0x6F, 0xD0), rgb(0xC8, 0x32, 0x32),
                 rgb(0x2E, 0x9A, 0x48))
GREY = Palette(rgb(0x9A, 0x9A, 0x9A), rgb(0xF2, 0xF2, 0xF2), rgb(0xA8, 0xA8, 0xA8), rgb(0xB0, 0xB0, 0xB0),
               rgb(0xA4, 0xA4, 0xA4))
HOT = Palette(NORMAL.border, NORMAL.paper, NORMAL.blue, NORMAL.red, NORMAL.green,
              background=rgb(0xD6, 0xE6, 0xFA))
YELLOW = rgb(0xF2, 0xB7, 0x05)


def page(c, p, x=5, y=3):
    c.framed(x, y, x + 14, y + 19, 1.5, p.paper, p.border)


def insert_file(c, p):
    page(c, p, 8)
    c.polygon([(1, 10), (7, 10), (7, 7), (12, 12.5), (7, 18), (7, 15), (1, 15)], p.blue)


def insert_blank(c, p):
    page(c, p)
    c.rect(11, 8, 13, 18, p.green)
    c.rect(7, 12, 17, 14, p.green)


def delete(c, p):
    page(c, p)
    c.line(8, 8, 16, 17, 2.2, p.red)
    c.line(16, 8, 8, 17, 2.2, p.red)


def extract(c, p):
    page(c, p, 2)
    c.polygon([(10, 10), (17, 10), (17, 7), (23, 12.5), (17, 18), (17, 15), (10, 15)], p.blue)


def replace(c, p):
    page(c, p, 2, 2)
    c.framed(9, 6, 22, 23, 1.5, p.paper, p.blue)


def split(c, p):
    c.framed(2, 3, 11, 22, 1.5, p.paper, p.border)
    c.framed(13, 3, 22, 22, 1.5, p.paper, p.border)


def crop(c, p):
    c.rect(5, 1, 7, 19, p.border)
    c.rect(5, 17, 23, 19, p.border)
    c.rect(1, 5, 19, 7, p.blue)
    c.rect(17, 5, 19, 23, p.blue)


def rotate(c, p):
    page(c, p)
    c.polygon([(14, 6), (21, 6), (21, 13), (18.5, 10.5), (12, 17), (10, 15), (16.5, 8.5)], p.green)


def swap(c, p):
    c.framed(1, 5, 10, 19, 1.5, p.paper, p.border)
    c.framed(14, 5, 23, 19, 1.5, p.paper, p.border)
    c.polygon([(6, 2), (18, 2), (18, 0), (22, 3), (18, 6), (18, 4), (6, 4)], p.blue)
    c.polygon([(18, 20), (6, 20), (6, 18), (2, 21), (6, 24), (6, 22), (18, 22)], p.blue)


def duplicate(c, p):
    page(c, p, 2, 1)
    page(c, p, 8, 4)
    c.rect(14, 9, 16, 19, p.green)
    c.rect(10, 13, 20, 15, p.green)


def move(c, p):
    page(c, p, 2)
    c.polygon([(18, 2), (22, 7), (20, 7), (20, 17), (22, 17), (18, 22), (14, 17), (16, 17), (16, 7), (14, 7)],
              p.blue)


def warning(c, p):
    c.polygon([(12, 1.5), (23, 21.5), (1, 21.5)], YELLOW)
    c.rect(11, 8, 13, 15.5, p.border)
    c.rect(11, 17, 13, 19, p.border)


COMMANDS = {"insert_file": insert_file, "insert_blank": insert_blank, "delete": delete, "extract": extract,
            "replace": replace, "split": split, "crop": crop, "rotate": rotate, "swap": swap,
            "duplicate": duplicate, "move": move}

# id: (command, palette). 320-329 as they are, 310-319 greyed, 330-338 and
# 616 highlighted; 309 the warning sign of the split prompt and the page
# range notes.
IMAGES = {
    324: ("insert_file", NORMAL), 6702: ("insert_blank", NORMAL), 320: ("delete", NORMAL),
    322: ("extract", NORMAL), 326: ("replace", NORMAL), 328: ("split", NORMAL), 329: ("crop", NORMAL),
    327: ("rotate", NORMAL), 321: ("duplicate", NORMAL), 323: ("swap", NORMAL), 325: ("move", NORMAL),
    314: ("insert_file", GREY), 310: ("delete", GREY), 312: ("extract", GREY), 316: ("replace", GREY),
    313: ("swap", GREY), 311: ("duplicate", GREY), 315: ("move", GREY), 318: ("split", GREY),
    319: ("crop", GREY), 317: ("rotate", GREY),
    334: ("insert_file", HOT), 331: ("delete", HOT), 333: ("extract", HOT), 335: ("replace", HOT),
    338: ("swap", HOT), 332: ("duplicate", HOT), 616: ("move", HOT), 337: ("split", HOT), 330: ("crop", HOT),
    336: ("rotate", HOT),
    309: ("warning", NORMAL),
}


def paint(canvas, command, palette):
    if palette.background is not None:
        canvas.rect(0, 0, 24, 24, palette.background)
    (warning if command == "warning" else COMMANDS[command])(canvas, palette)


def crop_cursor():
    canvas = Canvas(32, 32, 1)
    black, white = rgb(0, 0, 0), rgb(255, 255, 255)
    for color, grow in ((white, 1), (black, 0)):
        # The cross, open at the hot spot.
        canvas.rect(15.5 - grow, 2 - grow, 16.5 + grow, 13 + grow, color)
        canvas.rect(15.5 - grow, 19 - grow, 16.5 + grow, 30 + grow, color)
        canvas.rect(2 - grow, 15.5 - grow, 13 + grow, 16.5 + grow, color)
        canvas.rect(19 - grow, 15.5 - grow, 30 + grow, 16.5 + grow, color)
        # The crop marks: upper left and lower right corners.
        canvas.rect(20 - grow, 4 - grow, 21 + grow, 12 + grow, color)
        canvas.rect(20 - grow, 4 - grow, 28 + grow, 5 + grow, color)
        canvas.rect(11 - grow, 20 - grow, 12 + grow, 28 + grow, color)
        canvas.rect(4 - grow, 27 - grow, 12 + grow, 28 + grow, color)
    return canvas.png()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "..", "resources")
    folder = os.path.join(root, "organizer")
    os.makedirs(folder, exist_ok=True)
    for image_id, (command, palette) in IMAGES.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            canvas = Canvas(24, 24, scale)
            paint(canvas, command, palette)
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(canvas.png())
        print('  <image id="%d" file="organizer/%d.png"/>' % (image_id, image_id))
    cursors = os.path.join(root, "cursors")
    os.makedirs(cursors, exist_ok=True)
    with open(os.path.join(cursors, "6672.png"), "wb") as f:
        f.write(crop_cursor())


if __name__ == "__main__":
    main()
