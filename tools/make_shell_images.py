#!/usr/bin/env python3
"""Draws the images of the start window and the document pane.

Writes resources/shell/<id>.png (and <id>@2x.png): the start window's
recent-file icon 6713 (24 px), header mark 6714 (48 px), the action images
6684 "Create PDFs", 6685 "Edit PDF" and 6747 "Combine PDF" (32 px), the
read-mode menu image 446 (16 px) and the read-mode bar's button 447 (24 px), the tool pane's buttons 6683 convert, 6682 comment (and its older
copy 6686), 6688 pages, 6689 protection and 6687 sign (32 px), the page view's floating pane buttons 6690/6691 fit page, 6692/6693
hand, 6694/6695 select text and 6696/6697 fit width (normal / hot, 24 px), and the
zoom slider's track 6703 (100 x 6) and thumb 6704 (10 x 16), and the OCR
add-on install dialog's header picture 6738 (40 px, drawn on its band colour). Only the Python
standard library is used and the output is byte-for-byte reproducible.

Usage: make_shell_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import Canvas, rgb  # noqa: E402
from make_toolbar_images import Pen  # noqa: E402

INK = rgb(64, 64, 64)
ACCENT = rgb(251, 167, 91)
ACCENT_DARK = rgb(214, 120, 40)
RED = rgb(200, 52, 48)
PAPER = rgb(255, 255, 255)
EDGE = rgb(120, 120, 120)
BLUE = rgb(42, 110, 190)
TRACK = rgb(120, 120, 120)
THUMB = rgb(230, 230, 230)


def sheet(p, x0, y0, x1, y1):
    """A page with a folded corner."""
    p.polygon([(x0, y0), (x1 - 5, y0), (x1, y0 + 5), (x1, y1), (x0, y1)], EDGE)
    p.polygon([(x0 + 1, y0 + 1), (x1 - 5.5, y0 + 1), (x1 - 1, y0 + 5.5), (x1 - 1, y1 - 1), (x0 + 1, y1 - 1)], PAPER)
    p.polygon([(x1 - 5.5, y0 + 1), (x1 - 5.5, y0 + 5.5), (x1 - 1, y0 + 5.5)], EDGE)


def recent_file(p):
    sheet(p, 5, 2, 19, 22)
    p.rect(7, 14, 17, 19, RED)
    for y in (7, 9.5, 12):
        p.rect(7.5, y, 15, y + 1, rgb(170, 170, 170))


def header_mark(p):
    p.rounded(1, 1, 23, 23, 4, ACCENT)
    sheet(p, 6, 4, 18, 20)
    p.rect(8, 13, 16, 17.5, RED)


def create_pdfs(p):
    sheet(p, 3, 2, 15, 18)
    sheet(p, 9, 6, 21, 22)
    p.rect(11, 16, 19, 20, RED)
    p.disc(19, 5, 4, ACCENT)
    p.rect(18.3, 2.8, 19.7, 7.2, PAPER)
    p.rect(16.8, 4.3, 21.2, 5.7, PAPER)


def edit_pdf(p):
    sheet(p, 3, 2, 17, 22)
    for y in (7, 10, 13):
        p.rect(5.5, y, 13, y + 1.2, rgb(170, 170, 170))
    p.line(10, 19, 20, 7, 3, ACCENT_DARK)
    p.polygon([(8.8, 21), (9.2, 17.8), (11.5, 19.8)], INK)


def combine_pdf(p):
    sheet(p, 2, 3, 11, 15)
    sheet(p, 13, 3, 22, 15)
    p.line(6.5, 16, 11, 20, 1.6, ACCENT_DARK)
    p.line(17.5, 16, 13, 20, 1.6, ACCENT_DARK)
    p.rect(10, 19, 14, 23, RED)


def convert(p):
    sheet(p, 2, 2, 14, 18)
    p.rect(4, 12, 12, 16, RED)
    p.line(13, 12, 20, 12, 1.6, ACCENT_DARK)
    p.polygon([(19, 9), (23, 12), (19, 15)], ACCENT_DARK)
    p.rounded(12, 15, 22, 23, 1.5, BLUE)
    p.rect(14, 18, 20, 19.2, PAPER)


def comment(p):
    p.rounded(2, 3, 22, 17, 3, ACCENT)
    p.polygon([(6, 16), (6, 22), (12, 16)], ACCENT)
    for y in (7, 11):
        p.rect(6, y, 18, y + 1.5, PAPER)


def pages(p):
    sheet(p, 8, 2, 21, 17)
    sheet(p, 5, 4.5, 18, 19.5)
    sheet(p, 2, 7, 15, 22)


def protection(p):
    p.ring(12, 9, 5, 2.2, INK)
    p.rounded(4, 10, 20, 22, 2, ACCENT_DARK)
    p.disc(12, 15, 2, PAPER)
    p.rect(11.2, 15, 12.8, 19, PAPER)


def sign(p):
    p.line(3, 20, 21, 20, 1.2, INK)
    p.line(4, 16, 7, 11, 1.6, BLUE)
    p.line(7, 11, 9, 16, 1.6, BLUE)
    p.line(9, 16, 12, 12, 1.6, BLUE)
    p.line(14, 17, 21, 5, 2.6, ACCENT_DARK)


def read_mode(p):
    p.polygon([(2, 5), (11, 7), (11, 21), (2, 19)], BLUE)
    p.polygon([(13, 7), (22, 5), (22, 19), (13, 21)], BLUE)
    p.polygon([(3.5, 6.8), (9.8, 8.2), (9.8, 19.3), (3.5, 17.9)], PAPER)
    p.polygon([(14.2, 8.2), (20.5, 6.8), (20.5, 17.9), (14.2, 19.3)], PAPER)


LIGHT = rgb(235, 235, 235)


def fit_page(ink):
    def paint(p):
        p.rect(6, 3, 18, 21, ink)
        p.rect(7.5, 4.5, 16.5, 19.5, rgb(54, 54, 54))
        p.line(3, 12, 5, 12, 1.5, ink)
        p.line(19, 12, 21, 12, 1.5, ink)
    return paint


def fit_width(ink):
    def paint(p):
        p.rect(3, 5, 21, 19, ink)
        p.rect(4.5, 6.5, 19.5, 17.5, rgb(54, 54, 54))
        p.line(6, 12, 18, 12, 1.5, ink)
        p.polygon([(6, 12), (9, 9.5), (9, 14.5)], ink)
        p.polygon([(18, 12), (15, 9.5), (15, 14.5)], ink)
    return paint


def hand(ink):
    def paint(p):
        for x, top in ((7, 7), (10, 4), (13, 4), (16, 6)):
            p.rounded(x, top, x + 2.4, 14, 1.2, ink)
        p.polygon([(4, 12), (6, 11), (9, 15), (9, 13)], ink)
        p.rounded(7, 12, 18.4, 20, 3, ink)
    return paint


def select_text(ink):
    def paint(p):
        p.line(12, 4, 12, 20, 1.6, ink)
        p.line(9, 4, 15, 4, 1.6, ink)
        p.line(9, 20, 15, 20, 1.6, ink)
    return paint


def addon(p):
    """A page with a plus badge: a module that is being added."""
    sheet(p, 4, 2, 17, 20)
    for y in (7, 9.5, 12):
        p.rect(6.5, y, 14, y + 1, rgb(170, 170, 170))
    p.disc(17, 17, 5.5, ACCENT)
    p.rect(16.2, 13.5, 17.8, 20.5, PAPER)
    p.rect(13.5, 16.2, 20.5, 17.8, PAPER)


def scroll_marker(p):
    """The page view's scroll-origin marker: a grey disc with four arrows
    on white, which the view leaves transparent."""
    p.rect(0, 0, 24, 24, PAPER)
    p.disc(12, 12, 11, EDGE)
    p.disc(12, 12, 10, LIGHT)
    p.polygon([(12, 3), (8.5, 7.5), (15.5, 7.5)], INK)
    p.polygon([(12, 21), (8.5, 16.5), (15.5, 16.5)], INK)
    p.polygon([(3, 12), (7.5, 8.5), (7.5, 15.5)], INK)
    p.polygon([(21, 12), (16.5, 8.5), (16.5, 15.5)], INK)
    p.disc(12, 12, 1.8, INK)


def track(c):
    c.rounded(0, 2, 100, 4, 1, TRACK)


def thumb(c):
    c.framed(1, 1, 9, 15, 2, THUMB, rgb(90, 90, 90))


# id: (painter, width, height, square pen)
IMAGES = {
    6713: (recent_file, 24, 24, True),
    6714: (header_mark, 48, 48, True),
    6684: (create_pdfs, 32, 32, True),
    6685: (edit_pdf, 32, 32, True),
    6747: (combine_pdf, 32, 32, True),
    6683: (convert, 32, 32, True),
    6682: (comment, 32, 32, True),
    6686: (comment, 32, 32, True),
    6688: (pages, 32, 32, True),
    6689: (protection, 32, 32, True),
    6687: (sign, 32, 32, True),
    446: (read_mode, 16, 16, True),
    447: (read_mode, 24, 24, True),
    6690: (fit_page(LIGHT), 24, 24, True),
    6691: (fit_page(ACCENT), 24, 24, True),
    6692: (hand(LIGHT), 24, 24, True),
    6693: (hand(ACCENT), 24, 24, True),
    6694: (select_text(LIGHT), 24, 24, True),
    6695: (select_text(ACCENT), 24, 24, True),
    6696: (fit_width(LIGHT), 24, 24, True),
    6697: (fit_width(ACCENT), 24, 24, True),
    6703: (track, 100, 6, False),
    6704: (thumb, 10, 16, False),
    6738: (addon, 40, 40, True),
    598: (scroll_marker, 30, 30, True),
}


def draw(painter, width, height, square, scale):
    canvas = Canvas(width, height, scale)
    painter(Pen(canvas, width) if square else canvas)
    return canvas.png()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    folder = os.path.join(out, "shell")
    os.makedirs(folder, exist_ok=True)
    for image_id, (painter, width, height, square) in sorted(IMAGES.items()):
        for scale, suffix in ((1, ""), (2, "@2x")):
            with open(os.path.join(folder, "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(draw(painter, width, height, square, scale))


if __name__ == "__main__":
    main()
