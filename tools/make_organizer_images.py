#!/usr/bin/env python3
"""Draws the images of the page organizer's "Pages" task-pane buttons.

Writes resources/organizer/<id>.png, 24 x 24, and their @2x copies, with the
canvas of make_skin_images.py, and prints the <image> lines of
resources/Quillon.organizer.xml. The output is byte-for-byte reproducible.

Usage: make_organizer_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

BORDER = rgb(0x4A, 0x5A, 0x70)
PAPER = rgb(0xFF, 0xFF, 0xFF)
BLUE = rgb(0x2F, 0x6F, 0xD0)
RED = rgb(0xC8, 0x32, 0x32)
GREEN = rgb(0x2E, 0x9A, 0x48)


def page(c, x=5, y=3):
    c.framed(x, y, x + 14, y + 19, 1.5, PAPER, BORDER)


def insert_file(c):
    page(c, 8)
    c.polygon([(1, 10), (7, 10), (7, 7), (12, 12.5), (7, 18), (7, 15), (1, 15)], BLUE)


def insert_blank(c):
    page(c)
    c.rect(11, 8, 13, 18, GREEN)
    c.rect(7, 12, 17, 14, GREEN)


def delete(c):
    page(c)
    c.line(8, 8, 16, 17, 2.2, RED)
    c.line(16, 8, 8, 17, 2.2, RED)


def extract(c):
    page(c, 2)
    c.polygon([(10, 10), (17, 10), (17, 7), (23, 12.5), (17, 18), (17, 15), (10, 15)], BLUE)


def replace(c):
    page(c, 2, 2)
    c.framed(9, 6, 22, 23, 1.5, PAPER, BLUE)


def split(c):
    c.framed(2, 3, 11, 22, 1.5, PAPER, BORDER)
    c.framed(13, 3, 22, 22, 1.5, PAPER, BORDER)


def crop(c):
    c.rect(5, 1, 7, 19, BORDER)
    c.rect(5, 17, 23, 19, BORDER)
    c.rect(1, 5, 19, 7, BLUE)
    c.rect(17, 5, 19, 23, BLUE)


def rotate(c):
    page(c)
    c.polygon([(14, 6), (21, 6), (21, 13), (18.5, 10.5), (12, 17), (10, 15), (16.5, 8.5)], GREEN)


IMAGES = {324: insert_file, 6702: insert_blank, 320: delete, 322: extract, 326: replace, 328: split,
          329: crop, 327: rotate}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "..", "resources")
    folder = os.path.join(root, "organizer")
    os.makedirs(folder, exist_ok=True)
    for image_id, paint in IMAGES.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            canvas = Canvas(24, 24, scale)
            paint(canvas)
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(canvas.png())
        print('  <image id="%d" file="organizer/%d.png"/>' % (image_id, image_id))


if __name__ == "__main__":
    main()
