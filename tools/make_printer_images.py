#!/usr/bin/env python3
"""Draws the printer library's icon (2505) and hand cursor (2506) as PNG files.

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


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "resources", "images")
    write_png(os.path.join(folder, "spoolix_printer.png"), 32, 32, printer_icon())
    write_png(os.path.join(folder, "spoolix_hand.png"), 32, 32, hand_cursor())


if __name__ == "__main__":
    main()
