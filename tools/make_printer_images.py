#!/usr/bin/env python3
"""Draws the printer library's icon (2505), hand cursor (2506) and the italic and
bold buttons of the watermark and header/footer pages (2500-2503) as PNG files.

    python3 tools/make_printer_images.py [resources/images]

Plain Python (zlib and struct), so the images can be remade anywhere.
"""
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def canvas(size):
    return [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]


def fill(img, x0, y0, x1, y1, color):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = color


def frame(img, x0, y0, x1, y1, color):
    for x in range(x0, x1):
        img[y0][x] = color
        img[y1 - 1][x] = color
    for y in range(y0, y1):
        img[y][x0] = color
        img[y][x1 - 1] = color


def printer_icon():
    """A printer with a sheet coming out that carries a red PDF band."""
    img = canvas(32)
    dark = (60, 64, 72, 255)
    body = (150, 156, 166, 255)
    light = (205, 210, 218, 255)
    paper = (255, 255, 255, 255)
    red = (200, 30, 36, 255)
    # Sheet going in at the back.
    fill(img, 9, 2, 23, 12, paper)
    frame(img, 9, 2, 23, 12, dark)
    # Printer body.
    fill(img, 3, 11, 29, 24, body)
    fill(img, 4, 12, 28, 15, light)
    frame(img, 3, 11, 29, 24, dark)
    fill(img, 23, 17, 26, 19, (60, 170, 80, 255))  # power light
    # Sheet coming out at the front, with the PDF band.
    fill(img, 8, 20, 24, 31, paper)
    frame(img, 8, 20, 24, 31, dark)
    fill(img, 10, 22, 22, 26, red)
    for y in (27, 29):
        fill(img, 10, y, 22, y + 1, (150, 150, 150, 255))
    return img


def hand_cursor():
    """A pointing hand; its hot spot is the fingertip at (6, 1)."""
    rows = [
        "......##..........",
        ".....#..#.........",
        ".....#..#.........",
        ".....#..#.........",
        ".....#..###.......",
        ".....#..#..###....",
        ".....#..#..#..##..",
        "..##.#..#..#..#.#.",
        ".#..##........#..#",
        ".#...#...........#",
        "..#..............#",
        "..#..............#",
        "...#.............#",
        "...#............#.",
        "....#...........#.",
        "....#..........#..",
        ".....#.........#..",
        ".....##########...",
    ]
    img = canvas(32)
    black = (0, 0, 0, 255)
    white = (255, 255, 255, 255)
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#":
                img[y][x] = black
    # Fill the inside of the outline white, row by row between outline pixels.
    for y, row in enumerate(rows):
        xs = [x for x, c in enumerate(row) if c == "#"]
        if len(xs) >= 2:
            for x in range(xs[0] + 1, xs[-1]):
                if img[y][x][3] == 0:
                    img[y][x] = white
    return img


def style_button(letter, on):
    """A 16 x 16 button face with an italic "I" or a bold "B"; pressed when on."""
    img = canvas(16)
    face = (176, 196, 222, 255) if on else (236, 236, 236, 255)
    fill(img, 0, 0, 16, 16, face)
    frame(img, 0, 0, 16, 16, (70, 70, 70, 255) if on else (160, 160, 160, 255))
    ink = (0, 0, 0, 255)
    if letter == "I":
        # A slanted stroke with serifs.
        fill(img, 7, 3, 11, 4, ink)
        fill(img, 5, 12, 9, 13, ink)
        for i, y in enumerate(range(4, 12)):
            x = 9 - i // 3
            fill(img, x - 1, y, x + 1, y + 1, ink)
    else:
        # A heavy B: stem and two bowls.
        fill(img, 4, 3, 7, 13, ink)
        fill(img, 7, 3, 10, 5, ink)
        fill(img, 7, 7, 10, 9, ink)
        fill(img, 7, 11, 11, 13, ink)
        fill(img, 10, 4, 12, 8, ink)
        fill(img, 11, 8, 13, 12, ink)
    return img


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "resources", "images")
    write_png(os.path.join(folder, "spoolix_printer.png"), 32, 32, printer_icon())
    write_png(os.path.join(folder, "spoolix_hand.png"), 32, 32, hand_cursor())
    write_png(os.path.join(folder, "spoolix_italic_off.png"), 16, 16, style_button("I", False))
    write_png(os.path.join(folder, "spoolix_italic_on.png"), 16, 16, style_button("I", True))
    write_png(os.path.join(folder, "spoolix_bold_on.png"), 16, 16, style_button("B", True))
    write_png(os.path.join(folder, "spoolix_bold_off.png"), 16, 16, style_button("B", False))


if __name__ == "__main__":
    main()
