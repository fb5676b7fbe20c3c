#!/usr/bin/env python3
"""Draws the tab images of the two navigation panels and the group arrows of
the task-pane pages.

Writes resources/navpanels/231.png (the bookmark panel: a ribbon) and
resources/navpanels/545.png (the pages panel: two pages), 24 x 24 each,
resources/taskpane/546.png (a folded group: an arrow to the right) and
resources/taskpane/547.png (an unfolded group: an arrow down), 16 x 16 each,
and their @2x copies, with the canvas of make_skin_images.py. The output is
byte-for-byte reproducible.

Usage: make_nav_panel_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402

BORDER = rgb(0x4A, 0x5A, 0x70)
PAPER = rgb(0xFF, 0xFF, 0xFF)
BLUE = rgb(0x2F, 0x6F, 0xD0)
LINE = rgb(0x9A, 0xA6, 0xB8)


def bookmark(c):
    # A page with a blue ribbon hanging over its top edge.
    c.framed(4, 3, 20, 22, 1.5, PAPER, BORDER)
    for y in (9, 12, 15, 18):
        c.rect(7, y, 17, y + 1, LINE)
    c.polygon([(11, 1), (17, 1), (17, 12), (14, 9.5), (11, 12)], BLUE)


def pages(c):
    # Two overlapping pages.
    c.framed(7, 2, 21, 19, 1.5, PAPER, BORDER)
    c.framed(3, 6, 17, 23, 1.5, PAPER, BORDER)
    for y in (10, 13, 16, 19):
        c.rect(6, y, 14, y + 1, LINE)
    c.rect(3, 6, 17, 8, BLUE)


ARROW = rgb(0x60, 0x60, 0x78)


def folded(c):
    c.polygon([(6, 4), (11, 8), (6, 12)], ARROW)


def unfolded(c):
    c.polygon([(4, 6), (12, 6), (8, 11)], ARROW)


# id: (folder, size, painter)
IMAGES = {231: ("navpanels", 24, bookmark), 545: ("navpanels", 24, pages),
          546: ("taskpane", 16, folded), 547: ("taskpane", 16, unfolded)}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "..", "resources")
    for image_id, (name, size, paint) in IMAGES.items():
        folder = os.path.join(root, name)
        os.makedirs(folder, exist_ok=True)
        for scale, suffix in ((1, ""), (2, "@2x")):
            canvas = Canvas(size, size, scale)
            paint(canvas)
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(canvas.png())


if __name__ == "__main__":
    main()
