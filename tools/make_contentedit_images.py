#!/usr/bin/env python3
"""Draws the task-pane images of page content editing and the icons of its
format panel.

Writes resources/contentedit/<id>.png (and <id>@2x.png, twice the resolution):
the 24-pixel task-pane images 539 Edit Text & Images (a text line and a
picture with a cursor), 541 Add Image (a picture with a plus) and 543 Add Text
(a letter T with a plus), and the 16-pixel icons of the format panel's
buttons, drawn as the "Format" toolbar's: 245 strike-out, 246 underline, 247
subscript, 248 superscript, 253 centre, 254 align left, 255 align right, 257
bold, 259 character spacing, 261 italic, 263 horizontal scaling, 277 line
spacing. Only the Python standard library is used (the canvas of
make_skin_images.py) and the output is byte-for-byte reproducible.

Usage: make_contentedit_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402
from make_toolbar_images import Pen  # noqa: E402
import make_format_images as fmt  # noqa: E402

INK = rgb(48, 48, 48)
BLUE = rgb(42, 110, 190)
GREEN = rgb(64, 150, 72)
SKY = rgb(170, 210, 245)
PAPER = rgb(255, 255, 255)
EDGE = rgb(110, 110, 110)
SUN = rgb(240, 190, 40)


def picture(p, x0, y0, x1, y1):
    p.framed(x0, y0, x1, y1, 1, SKY, EDGE)
    p.disc(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.35, (x1 - x0) * 0.1, SUN)
    p.polygon([(x0 + 1, y1 - 1), (x0 + (x1 - x0) * 0.45, y0 + (y1 - y0) * 0.45),
               (x1 - 1, y1 - 1)], GREEN)


def plus(p, cx, cy, color=BLUE):
    p.rect(cx - 4, cy - 1.2, cx + 4, cy + 1.2, color)
    p.rect(cx - 1.2, cy - 4, cx + 1.2, cy + 4, color)


def letter_t(p, x0, y0, x1, y1):
    p.rect(x0, y0, x1, y0 + 3, INK)
    cx = (x0 + x1) / 2.0
    p.rect(cx - 1.5, y0, cx + 1.5, y1, INK)


def edit_text_and_images(p):
    letter_t(p, 2, 2, 12, 13)
    picture(p, 10, 11, 22, 21)
    # A text cursor beside the letter.
    p.rect(14, 2, 15.4, 10, BLUE)


def add_image(p):
    picture(p, 2, 4, 18, 18)
    plus(p, 18, 18)


def add_text(p):
    letter_t(p, 3, 3, 15, 19)
    plus(p, 18, 18)


# id: (painter, size in pixels)
IMAGES = {539: (edit_text_and_images, 24), 541: (add_image, 24), 543: (add_text, 24),
          245: (fmt.strikeout, 16), 246: (fmt.underline, 16), 247: (fmt.subscript, 16),
          248: (fmt.superscript, 16), 253: (fmt.align_center, 16), 254: (fmt.align_left, 16),
          255: (fmt.align_right, 16), 257: (fmt.bold, 16), 259: (fmt.char_spacing, 16),
          261: (fmt.italic, 16), 263: (fmt.horz_scale, 16), 277: (fmt.line_spacing, 16)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    folder = os.path.join(out, "contentedit")
    os.makedirs(folder, exist_ok=True)
    for image_id, (painter, size) in sorted(IMAGES.items()):
        for scale, suffix in ((1, ""), (2, "@2x")):
            canvas = Canvas(size, size, scale)
            painter(Pen(canvas, size))
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(canvas.png())


if __name__ == "__main__":
    main()
