#!/usr/bin/env python3
"""Draws the images of the program's visual style and its two cursors.

Writes resources/skin/<id>.png and resources/skin/<id>@2x.png (twice the
resolution) for the skin images 548-585 (575 and 581 are not shipped) and
resources/cursors/<id>.png for the cursors 6662 (left-right stretch) and 6664
(up-down stretch). Images with several states stack them vertically, each
state the size the style expects. Only the Python standard library is used
and the output is byte-for-byte reproducible.

Usage: make_skin_images.py [RESOURCES_DIR]   (default: <repository>/resources)
"""

import os
import struct
import sys
import zlib

MAGENTA = (255, 0, 255, 255)
CLEAR = (0, 0, 0, 0)
SAMPLES = 4  # supersampling per axis


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    """RGBA canvas drawn in logical units at a whole scale factor."""

    def __init__(self, width, height, scale, background=CLEAR):
        self.w, self.h, self.s = width, height, scale
        self.px = [[list(background) for _ in range(width * scale)] for _ in range(height * scale)]

    def _blend(self, x, y, color, coverage):
        if coverage <= 0:
            return
        r, g, b, a = color
        a = a / 255.0 * coverage
        dst = self.px[y][x]
        da = dst[3] / 255.0
        out_a = a + da * (1 - a)
        if out_a <= 0:
            self.px[y][x] = [0, 0, 0, 0]
            return
        for i, c in enumerate((r, g, b)):
            dst[i] = int(round((c * a + dst[i] * da * (1 - a)) / out_a))
        dst[3] = int(round(out_a * 255))

    def shape(self, inside, color, box=None):
        """Fills every pixel by the share of its samples that `inside` accepts."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        s = self.s
        for py in range(max(0, int(y0 * s)), min(self.h * s, int(y1 * s) + 1)):
            for px in range(max(0, int(x0 * s)), min(self.w * s, int(x1 * s) + 1)):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        lx = (px + (sx + 0.5) / SAMPLES) / s
                        ly = (py + (sy + 0.5) / SAMPLES) / s
                        if inside(lx, ly):
                            hits += 1
                self._blend(px, py, color, hits / (SAMPLES * SAMPLES))

    def rect(self, x0, y0, x1, y1, color):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, color, (x0, y0, x1, y1))

    def rounded(self, x0, y0, x1, y1, radius, color):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.shape(inside, color, (x0, y0, x1, y1))

    def framed(self, x0, y0, x1, y1, radius, fill, border, width=1.0):
        self.rounded(x0, y0, x1, y1, radius, border)
        self.rounded(x0 + width, y0 + width, x1 - width, y1 - width, max(0.0, radius - width), fill)

    def polygon(self, points, color):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.shape(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length = (dx * dx + dy * dy) ** 0.5 or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)

    def png(self):
        return png_bytes(self.w * self.s, self.h * self.s, [sum(row, []) for row in self.px])


def rgb(r, g, b, a=255):
    return (r, g, b, a)


# Each image: (state width, state height, number of states, background, painter).
# A painter draws state `i` with its top at `top`.

def tab(fills, borders):
    def paint(c, i, top, w, h):
        c.framed(0, top + 1, w, top + h + 4, 4, rgb(*fills[i]), rgb(*borders[i]))
    return paint


def cross(color, size=6):
    def paint(c, i, top, w, h):
        cx, cy = w / 2, top + h / 2
        col = color[i] if isinstance(color, list) else color
        c.line(cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2, 1.4, rgb(*col))
        c.line(cx - size / 2, cy + size / 2, cx + size / 2, cy - size / 2, 1.4, rgb(*col))
    return paint


def close_button(c, i, top, w, h):
    backs = [(244, 244, 244), (200, 200, 200), (225, 225, 225)]
    marks = [(120, 120, 120), (60, 60, 60), (40, 40, 40)]
    if i:
        c.rounded(1, top + 1, w - 1, top + h - 1, 2, rgb(*backs[i]))
    cross(marks[i], 6)(c, i, top, w, h)


def system_button(kind):
    colors = [(60, 60, 60), (20, 20, 20), (0, 0, 0), (170, 170, 170)]

    def paint(c, i, top, w, h):
        col = rgb(*colors[i])
        if i in (1, 2):
            c.rounded(1, top + 1, w - 1, top + h - 1, 2, rgb(225, 225, 225) if i == 1 else rgb(205, 205, 205))
        if kind == "close":
            cross(colors[i], 7)(c, 0, top, w, h)
        elif kind == "restore":
            c.rect(6, top + 4, 13, top + 5, col)
            c.rect(12, top + 4, 13, top + 10, col)
            c.rect(4, top + 6, 11, top + 7, col)
            c.rect(4, top + 6, 5, top + 12, col)
            c.rect(10, top + 6, 11, top + 12, col)
            c.rect(4, top + 11, 11, top + 12, col)
        else:
            c.rect(4, top + 11, 13, top + 13, col)
    return paint


def arrow(color, disabled):
    def paint(c, i, top, w, h):
        col = rgb(*(disabled if i else color))
        c.polygon([(3.5, top + 3.5), (7.5, top + 7), (3.5, top + 10.5)], col)
    return paint


def framed_states(fills, borders, radius=2):
    def paint(c, i, top, w, h):
        if fills[i] is None:
            return
        c.framed(0, top, w, top + h, radius, rgb(*fills[i]), rgb(*borders[i]))
    return paint


def popup_border(c, i, top, w, h):
    c.framed(0, top, w, top + h, 0, rgb(250, 250, 250), rgb(190, 190, 190))


def neutral(c, i, top, w, h):
    c.framed(0, top, w, top + h, 2, rgb(246, 246, 246), rgb(220, 220, 220))


def tile(color_a, color_b):
    def paint(c, i, top, w, h):
        c.rect(0, top, w, top + h, rgb(*color_a))
        for y in range(0, h, 2):
            for x in range(y % 4 // 2, w, 2):
                c.rect(x, top + y, x + 1, top + y + 1, rgb(*color_b))
    return paint


TAB_FILLS = [(255, 255, 255), (255, 255, 255), (238, 238, 238), (246, 246, 246)]
TAB_BORDERS = [(196, 196, 196), (170, 170, 170), (214, 214, 214), (190, 190, 190)]
TAB5_FILLS = [(236, 236, 236), (244, 244, 244), (255, 255, 255), (255, 255, 255), (255, 255, 255)]
TAB5_BORDERS = [(200, 200, 200), (180, 180, 180), (120, 120, 120), (150, 150, 150), (110, 110, 110)]

IMAGES = {
    548: (8, 8, 1, CLEAR, tile((246, 246, 246), (240, 240, 240))),
    549: (14, 14, 3, rgb(244, 244, 244), close_button),
    550: (37, 22, 4, MAGENTA, tab(TAB_FILLS, TAB_BORDERS)),
    551: (37, 22, 5, MAGENTA, tab(TAB5_FILLS, TAB5_BORDERS)),
    552: (37, 22, 5, MAGENTA, tab(TAB5_FILLS, TAB5_BORDERS)),
    553: (37, 22, 5, MAGENTA, tab(TAB5_FILLS, TAB5_BORDERS)),
    559: (17, 16, 4, CLEAR, system_button("close")),
    567: (17, 16, 4, CLEAR, system_button("restore")),
    568: (17, 16, 4, CLEAR, system_button("minimize")),
    573: (7, 7, 1, CLEAR, popup_border),
    574: (55, 22, 1, CLEAR, framed_states([(229, 239, 249)], [(196, 214, 232)])),
    576: (22, 19, 2, CLEAR, framed_states([(236, 236, 236), (224, 224, 224)],
                                          [(212, 212, 212), (190, 190, 190)], 3)),
    577: (22, 22, 5, CLEAR, framed_states(
        [(236, 236, 236), (229, 241, 251), (204, 228, 247), (190, 215, 240), (214, 234, 250)],
        [(214, 214, 214), (200, 220, 240), (170, 200, 230), (150, 190, 225), (160, 200, 235)])),
    578: (10, 14, 2, CLEAR, arrow((40, 40, 40), (170, 170, 170))),
    579: (10, 14, 2, CLEAR, arrow((90, 90, 90), (170, 170, 170))),
    580: (20, 20, 2, CLEAR, framed_states([(214, 234, 250), (232, 232, 232)],
                                          [(150, 190, 225), (190, 190, 190)])),
    584: (35, 31, 4, CLEAR, framed_states(
        [(236, 140, 130), (246, 170, 160), (252, 186, 178), (250, 196, 190)],
        [(190, 100, 90), (200, 110, 100), (210, 130, 120), (220, 150, 140)], 3)),
    585: (8, 8, 1, CLEAR, tile((174, 174, 174), (180, 180, 180))),
}
# Loaded by the style without being drawn by anything yet.
for image_id in (554, 555, 556, 557, 558, 560, 561, 562, 564, 565, 569, 570, 582, 583):
    IMAGES[image_id] = (22, 22, 1, CLEAR, neutral)


def draw_image(entry, scale):
    w, h, states, background, paint = entry
    # Shapes are drawn on a clear canvas so that their smoothed edges never
    # mix with a key colour; the key colour then fills what stayed clear.
    canvas = Canvas(w, h * states, scale, CLEAR if background == MAGENTA else background)
    for i in range(states):
        paint(canvas, i, i * h, w, h)
    if background == MAGENTA:
        for row in canvas.px:
            for pixel in row:
                if pixel[3] == 0:
                    pixel[:] = list(MAGENTA)
    return canvas.png()


def stretch_cursor(horizontal):
    canvas = Canvas(32, 32, 1)
    black, white = rgb(0, 0, 0), rgb(255, 255, 255)

    def shapes(color, grow):
        if horizontal:
            canvas.rect(15 - grow, 6 - grow, 17 + grow, 26 + grow, color)
            canvas.polygon([(13 + grow, 11 - grow), (6 - 2 * grow, 16), (13 + grow, 21 + grow)], color)
            canvas.polygon([(19 - grow, 11 - grow), (26 + 2 * grow, 16), (19 - grow, 21 + grow)], color)
            canvas.rect(8 - grow, 15 - grow, 14, 17 + grow, color)
            canvas.rect(18, 15 - grow, 24 + grow, 17 + grow, color)
        else:
            canvas.rect(6 - grow, 15 - grow, 26 + grow, 17 + grow, color)
            canvas.polygon([(11 - grow, 13 + grow), (16, 6 - 2 * grow), (21 + grow, 13 + grow)], color)
            canvas.polygon([(11 - grow, 19 - grow), (16, 26 + 2 * grow), (21 + grow, 19 - grow)], color)
            canvas.rect(15 - grow, 8 - grow, 17 + grow, 14, color)
            canvas.rect(15 - grow, 18, 17 + grow, 24 + grow, color)
    shapes(white, 1)
    shapes(black, 0)
    return canvas.png()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(os.path.join(out, "skin"), exist_ok=True)
    os.makedirs(os.path.join(out, "cursors"), exist_ok=True)
    for image_id, entry in sorted(IMAGES.items()):
        for scale, suffix in ((1, ""), (2, "@2x")):
            with open(os.path.join(out, "skin", "%d%s.png" % (image_id, suffix)), "wb") as f:
                f.write(draw_image(entry, scale))
    for cursor_id, horizontal in ((6662, True), (6664, False)):
        with open(os.path.join(out, "cursors", "%d.png" % cursor_id), "wb") as f:
            f.write(stretch_cursor(horizontal))


if __name__ == "__main__":
    main()
