#!/usr/bin/env python3
"""Writes heavy test documents of any page count for the benches.

  tools/make_heavy_pdf.py --pages N --out FILE.pdf [--damaged FILE.pdf]
                          [--mix KIND=SHARE,...] [--distinct N] [--probe PDFPROBE]
                          [--cache DIR] [--seed N]

The pages are of these kinds, mixed by their shares (given in --mix; by
default photo=20,scan=25,map=10,transparency=15,fonts=15,forms=15) and
interleaved, so that any run of pages holds every kind:

  photo          a full-page photograph at 300 dpi: JPEG and JPEG 2000, RGB and
                 CMYK in turn
  scan           a bilevel scan of a text page with a halftoned picture:
                 CCITT G4 and JBIG2 (generic region, arithmetic coded), A4 and
                 A3, 300 and 600 dpi in turn
  map            a vector map of 50,000, 100,000 or 200,000 path segments
                 (land, contour lines, roads, labels)
  transparency   overlapping shapes in every blend mode, transparency groups
                 (isolated and knockout), luminosity soft masks and an image
                 with a soft mask
  fonts          text in a large embedded CJK font (a TrueType CID font of
                 thousands of glyphs) or in Type 3 fonts of drawn and of bitmap
                 glyphs, in turn
  forms          a form of sixty text fields, check boxes and choice lists (some
                 without appearances), a radio group and fifty comments of
                 every common kind with their appearances

Every page has its own page objects, content and annotations. The heavy
resources (images, maps, fonts) are the page's own up to --distinct pages of a
kind (0, the default: every page); later pages of the kind share those of the
earlier ones, as repeated pages of one source do in a combined document. Fonts
are shared by the pages of one ten-page stretch, as within one source document
(and beyond --distinct pages, by those of an earlier stretch).
--damaged also writes a copy without its cross-reference table and trailer: a
reader has to rebuild it on open.

The photographs are drawn by ImageMagick (`convert`), the G4 data is coded by
Ghostscript's fax device and the JBIG2 data by `pdfprobe jbig2` (looked for in
the build folders, or --probe); all from fixed seeds, so a run gives the same
file every time. They take a minute the
first time and are kept in --cache (default: $XDG_CACHE_HOME/folivane-heavy-pdf).
The output is for benches and is never committed.
"""

import argparse
import fcntl
import math
import os
import random
import struct
import subprocess
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
KINDS = ("photo", "scan", "map", "transparency", "fonts", "forms")
DEFAULT_MIX = "photo=20,scan=25,map=10,transparency=15,fonts=15,forms=15"
A4 = (595.28, 841.89)
A3 = (841.89, 1190.55)
FONT_STRETCH = 10
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
# Bump when the made pictures change, so old cached ones are not used.
CACHE_VERSION = "1"


def num(v, places=2):
    """A PDF number: at most `places` decimals, no trailing zeros."""
    text = f"{v:.{places}f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def num1(v):
    return num(v, 1)


class Writer:
    """Objects of a PDF file, written with a cross-reference table."""

    def __init__(self):
        self.bodies = [None]

    def reserve(self):
        self.bodies.append(None)
        return len(self.bodies) - 1

    def put(self, number, body):
        self.bodies[number] = body if isinstance(body, bytes) else body.encode("latin-1")
        return number

    def add(self, body):
        return self.put(self.reserve(), body)

    def stream(self, entries, data, deflate=True):
        if deflate:
            data = zlib.compress(data, 6)
            entries += " /Filter /FlateDecode"
        return self.add(f"<< {entries} /Length {len(data)} >>\nstream\n".encode("latin-1") + data +
                        b"\nendstream")

    def write(self, path, root, damaged_path=None):
        with open(path, "wb") as out:
            out.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
            offsets = [0]
            for number in range(1, len(self.bodies)):
                offsets.append(out.tell())
                out.write(b"%d 0 obj\n" % number + self.bodies[number] + b"\nendobj\n")
            xref = out.tell()
            table = [b"xref\n0 %d\n0000000000 65535 f \n" % len(self.bodies)]
            table += [b"%010d 00000 n \n" % offset for offset in offsets[1:]]
            out.write(b"".join(table))
            out.write(b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" %
                      (len(self.bodies), root, xref))
        if damaged_path:
            # The same objects, the table and trailer gone.
            with open(path, "rb") as whole, open(damaged_path, "wb") as cut:
                cut.write(whole.read(xref))


class Cache:
    """Made pictures on disk, by name; made once.

    An entry counts as made only when its mark file is there, written after
    its maker returned: a run cut short leaves a half-written file, which the
    next run makes again. Runs at once share the folder under a lock, so none
    reads a file another is still writing."""

    def __init__(self, folder, probe):
        self.folder = Path(folder) / CACHE_VERSION
        self.folder.mkdir(parents=True, exist_ok=True)
        self.probe = probe
        self.memory = {}

    def path(self, name):
        return self.folder / name

    def get(self, name, make):
        if name not in self.memory:
            path = self.path(name)
            mark = self.path(name + ".made")
            if not mark.is_file():
                with open(self.folder / ".lock", "w") as lock:
                    fcntl.flock(lock, fcntl.LOCK_EX)
                    if not mark.is_file():
                        make(path)
                        mark.touch()
            self.memory[name] = path.read_bytes()
        return self.memory[name]


def convert(*argv):
    subprocess.run(["convert", *map(str, argv)], check=True, capture_output=True)


# ---------------------------------------------------------------------------
# Photographs: a plasma drawn small, enlarged to 300 dpi with film grain.

PHOTO_KINDS = (("jpeg", "rgb"), ("jpeg", "cmyk"), ("jpx", "rgb"), ("jpx", "cmyk"))
PHOTO_PIXELS = (2480, 3508)


def photo_data(cache, variant, copy):
    codec, space = PHOTO_KINDS[variant]

    def make(path):
        # All four codings of the copy from one picture, which is not kept.
        w, h = PHOTO_PIXELS
        base = cache.path(f"photo{copy}.ppm")
        convert("-size", f"{w // 4}x{h // 4}", "-seed", 17 + copy, "plasma:fractal", "-blur", "0x1",
                "-resize", f"{w}x{h}!", "-attenuate", "0.12", "+noise", "Gaussian", base)
        for c, sp in PHOTO_KINDS:
            target = cache.path(f"photo{copy}-{c}-{sp}")
            if c == "jpeg":
                convert(base, *(["-colorspace", "CMYK"] if sp == "cmyk" else []), "-density", "300",
                        "-quality", "75", f"jpeg:{target}")
            elif sp == "rgb":
                convert(base, "-quality", "39", f"jp2:{target}")
            else:
                # A codestream of four components; the image's colour space
                # (DeviceCMYK) says what they are.
                convert(base, "-colorspace", "CMYK", "-separate", "+channel", "-channel", "RGBA", "-combine",
                        "-quality", "36", f"j2k:{target}")
        base.unlink()

    return cache.get(f"photo{copy}-{codec}-{space}", make)


def photo_page(w, cache, i, own):
    variant = i % len(PHOTO_KINDS)
    codec, space = PHOTO_KINDS[variant]
    pw, ph = PHOTO_PIXELS
    image = own("photo", i, lambda: w.stream(
        f"/Type /XObject /Subtype /Image /Width {pw} /Height {ph} /BitsPerComponent 8 "
        f"/ColorSpace /{'DeviceCMYK' if space == 'cmyk' else 'DeviceRGB'} "
        # ImageMagick writes CMYK JPEG inverted, as Photoshop does.
        f"{'/Decode [1 0 1 0 1 0 1 0] ' if (codec, space) == ('jpeg', 'cmyk') else ''}"
        f"/Filter /{'DCTDecode' if codec == 'jpeg' else 'JPXDecode'}",
        photo_data(cache, variant, i // len(PHOTO_KINDS) % 2), deflate=False))
    content = (f"q {num(A4[0])} 0 0 {num(A4[1])} 0 0 cm /Im0 Do Q\n"
               f"BT /F1 9 Tf 1 1 1 rg 36 24 Td (Photograph {i + 1}: {codec.upper()} {space.upper()}, "
               f"300 dpi) Tj ET\n")
    return A4, content, f"/XObject << /Im0 {image} 0 R >>", ""


# ---------------------------------------------------------------------------
# Scans: text lines of made-up glyphs, a halftoned picture and speckles,
# as rows of packed bits (1 = black).

SCAN_KINDS = (("g4", A4, 300), ("jbig2", A4, 600), ("g4", A3, 600), ("jbig2", A3, 300))


def scan_glyphs(rng):
    """Forty glyphs, 16 x 30 pixels at 300 dpi, as rows of two bytes."""
    glyphs = []
    for _ in range(40):
        pixels = [[0] * 16 for _ in range(30)]
        top = rng.choice((4, 10))
        strokes = rng.randint(2, 4)
        for _ in range(strokes):
            kind = rng.randrange(4)
            x0 = rng.randint(2, 10)
            for y in range(top, 28):
                t = (y - top) / max(1, 27 - top)
                if kind == 0:  # upright
                    xs = (x0, x0 + 1, x0 + 2)
                elif kind == 1:  # bowl
                    xs = (int(8 + 5 * math.cos(t * math.pi * 2)),) if 0.1 < t < 0.9 else (x0,)
                    xs = xs + (xs[0] + 1,)
                elif kind == 2:  # slant
                    xs = (int(2 + t * 11), int(3 + t * 11))
                else:  # bar
                    xs = tuple(range(3, 13)) if abs(y - top - x0) < 2 else ()
                for x in xs:
                    if 0 <= x < 16:
                        pixels[y][x] = 1
        glyphs.append([bytes(sum(row[b * 8 + k] << (7 - k) for k in range(8)) for b in range(2))
                       for row in pixels])
    return glyphs


def scale_rows(rows, factor):
    """Rows of packed bits enlarged by 1 or 2 in both directions."""
    if factor == 1:
        return rows
    spread = [int("".join(c * 2 for c in f"{b:08b}"), 2).to_bytes(2, "big") for b in range(256)]
    out = []
    for row in rows:
        wide = b"".join(spread[b] for b in row)
        out += [wide, wide]
    return out


def scan_bitmap(page, dpi, seed):
    """(width, height, packed rows) of a scanned text page."""
    rng = random.Random(seed)
    width = int(page[0] / 72 * dpi)
    height = int(page[1] / 72 * dpi)
    stride = (width + 7) // 8
    factor = dpi // 300
    glyphs = [scale_rows(g, factor) for g in scan_glyphs(rng)]
    glyph_bytes = 2 * factor
    space = b"\0" * factor
    margin = 36 * factor  # bytes: about an inch
    pitch = 50 * factor
    rows = []
    blank = b"\0" * stride
    picture = None
    if rng.random() < 0.6:
        ph = height // 4
        top = rng.randint(height // 5, height // 2)
        picture = (top, top + ph)
    y = margin * 8
    rows += [blank] * y
    # A run of n black pixels in the middle of a cell, at each scale.
    centred = [((0xFF << (8 - n)) & 0xFF) >> ((8 - n) // 2) for n in range(9)]
    dot_bytes = {1: [bytes((c,)) for c in centred], 2: [scale_rows([bytes((c,))], 2)[0] for c in centred]}
    while y + pitch < height - margin * 8:
        if picture and picture[0] <= y < picture[1]:
            # A halftoned picture: a clustered-dot screen of 8-pixel cells
            # (at 300 dpi) over a smooth field.
            cols = stride - 2 * margin
            for yy in range(y, min(picture[1], height - margin * 8)):
                cell_row = (yy // factor) % 8
                reach = abs(cell_row - 3.5) / 4
                line = bytearray(cols)
                for b in range(0, cols, factor):
                    level = 0.5 + 0.45 * math.sin(b * 0.05 + yy * 0.004 / factor) * math.cos(yy * 0.003 / factor)
                    dot = max(0, min(8, round(8 * (level - reach * reach))))
                    line[b:b + factor] = dot_bytes[factor][dot]
                rows.append(b"\0" * margin + bytes(line[:cols]) + b"\0" * (stride - margin - cols))
            y = len(rows)
            continue
        # One text line of words.
        parts = []
        used = 0
        limit = stride - 2 * margin
        while used < limit - 12 * glyph_bytes:
            word = [rng.randrange(len(glyphs)) for _ in range(rng.randint(2, 9))]
            parts.append(word)
            used += len(word) * glyph_bytes + len(space) * 2
        line_rows = []
        for r in range(30 * factor):
            pieces = [b"\0" * margin]
            for word in parts:
                pieces += [glyphs[g][r] for g in word]
                pieces.append(space * 2)
            row = b"".join(pieces)[:stride]
            line_rows.append(row + b"\0" * (stride - len(row)))
        rows += line_rows + [blank] * (pitch - 30 * factor)
        y = len(rows)
    rows += [blank] * (height - len(rows))
    data = bytearray(b"".join(rows[:height]))
    for _ in range(1500 * factor * factor):  # dust
        data[rng.randrange(len(data))] |= 1 << rng.randrange(8)
    return width, height, bytes(data)


def tiff_strip(data):
    """The one strip of a single-image TIFF file, with its tags."""
    order = "<" if data[:2] == b"II" else ">"
    ifd = struct.unpack(order + "I", data[4:8])[0]
    count = struct.unpack(order + "H", data[ifd:ifd + 2])[0]
    tags = {}
    for k in range(count):
        tag, kind, n, value = struct.unpack(order + "HHI4s", data[ifd + 2 + 12 * k:ifd + 14 + 12 * k])
        if n == 1:
            tags[tag] = struct.unpack(order + ("H" if kind == 3 else "I"), value[:2 if kind == 3 else 4])[0]
    if 273 not in tags or 279 not in tags:
        sys.exit("make_heavy_pdf: Ghostscript wrote the scan in more than one strip")
    return data[tags[273]:tags[273] + tags[279]], tags


def ccitt_g4(pbm, dpi, path):
    """The CCITT G4 data of the PBM file, coded by Ghostscript's fax device
    (the bits drawn one to one onto a page of their size)."""
    data = pbm.read_bytes()
    width, height = map(int, data.split(b"\n", 2)[1].split())
    rows = data[data.index(b"\n", data.index(b"\n") + 1) + 1:]
    program = (f"<< /PageSize [{width * 72 / dpi} {height * 72 / dpi}] >> setpagedevice "
               f"{width * 72 / dpi} {height * 72 / dpi} scale /DeviceGray setcolorspace "
               f"<< /ImageType 1 /Width {width} /Height {height} /BitsPerComponent 1 /Decode [1 0] "
               f"/ImageMatrix [{width} 0 0 -{height} 0 {height}] /DataSource currentfile >> image\n").encode()
    tiff = path.with_suffix(".tif")
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffg4", f"-r{dpi}", "-dAdjustWidth=0",
                    "-dMaxStripSize=0", f"-sOutputFile={tiff}", "-"], input=program + rows + b"\nshowpage\n",
                   check=True, capture_output=True)
    strip, tags = tiff_strip(tiff.read_bytes())
    tiff.unlink()
    if tags.get(259) != 4 or tags.get(256) != width or tags.get(257) != height or tags.get(266, 1) != 1:
        sys.exit("make_heavy_pdf: Ghostscript's fax device wrote an unexpected TIFF file")
    path.write_bytes(strip)


def scan_data(cache, variant, copy):
    codec, page, dpi = SCAN_KINDS[variant]
    name = f"scan{variant}-{copy}"
    width = int(page[0] / 72 * dpi)
    height = int(page[1] / 72 * dpi)

    def make_pbm(path):
        w, h, data = scan_bitmap(page, dpi, 1000 + variant * 10 + copy)
        path.write_bytes(b"P4\n%d %d\n" % (w, h) + data)

    cache.get(name + ".pbm", make_pbm)
    pbm = cache.path(name + ".pbm")

    def make(path):
        if codec == "g4":
            ccitt_g4(pbm, dpi, path)
        else:
            if not cache.probe:
                sys.exit("make_heavy_pdf: JBIG2 pages need pdfprobe (build it, or pass --probe)")
            subprocess.run([cache.probe, "jbig2", str(pbm), str(path)], check=True)

    return width, height, cache.get(f"{name}.{codec}", make)


def scan_page(w, cache, i, own):
    variant = i % len(SCAN_KINDS)
    codec, page, dpi = SCAN_KINDS[variant]
    width, height, data = scan_data(cache, variant, i // len(SCAN_KINDS) % 2)
    if codec == "g4":
        entries = f"/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns {width} /Rows {height} >>"
    else:
        entries = "/Filter /JBIG2Decode"
    image = own("scan", i, lambda: w.stream(
        f"/Type /XObject /Subtype /Image /Width {width} /Height {height} /ColorSpace /DeviceGray "
        f"/BitsPerComponent 1 {entries}", data, deflate=False))
    content = f"q {num(page[0])} 0 0 {num(page[1])} 0 0 cm /Im0 Do Q\n"
    return page, content, f"/XObject << /Im0 {image} 0 R >>", ""


# ---------------------------------------------------------------------------
# Maps: filled land, contour lines, roads and labels.

MAP_SEGMENTS = (50000, 100000, 200000)


def map_content(segments, seed, page):
    rng = random.Random(seed)
    width, height = page
    out = ["0.93 0.95 0.9 rg 0 0 " + num(width) + " " + num(height) + " re f\n"]
    done = 0
    # Land and water: closed curved shapes, about a tenth of the segments.
    while done < segments // 10:
        cx, cy = rng.uniform(0, width), rng.uniform(0, height)
        radius = rng.uniform(20, 160)
        sides = rng.randint(12, 60)
        out.append(f"{num(rng.uniform(0.6, 0.95))} {num(rng.uniform(0.7, 0.95))} {num(rng.uniform(0.5, 0.9))} rg\n")
        points = []
        for k in range(sides):
            a = 2 * math.pi * k / sides
            r = radius * rng.uniform(0.7, 1.2)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        out.append(f"{num1(points[0][0])} {num1(points[0][1])} m\n")
        for k in range(1, sides):
            (x1, y1), (x2, y2) = points[k - 1], points[k]
            out.append(f"{num1(x1 + (x2 - x1) / 3)} {num1(y1 + (y2 - y1) / 3 + 3)} "
                       f"{num1(x1 + 2 * (x2 - x1) / 3)} {num1(y1 + 2 * (y2 - y1) / 3 - 3)} {num1(x2)} {num1(y2)} c\n")
        out.append("h f\n")
        done += sides
    # Contour lines: long wandering polylines.
    while done < segments * 8 // 10:
        out.append(f"{num(rng.uniform(0.2, 0.5))} w {num(rng.uniform(0.5, 0.8))} "
                   f"{num(rng.uniform(0.35, 0.6))} {num(rng.uniform(0.2, 0.4))} RG\n")
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        heading = rng.uniform(0, 2 * math.pi)
        steps = rng.randint(200, 2000)
        line = [f"{num1(x)} {num1(y)} m"]
        for _ in range(steps):
            heading += rng.uniform(-0.4, 0.4)
            x = min(max(x + 1.5 * math.cos(heading), 0), width)
            y = min(max(y + 1.5 * math.sin(heading), 0), height)
            line.append(f"{num1(x)} {num1(y)} l")
        out.append("\n".join(line) + "\nS\n")
        done += steps
    # Roads: wide strokes with round joins, some dashed, drawn twice (casing).
    out.append("1 J 1 j\n")
    while done < segments:
        points = []
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        for _ in range(rng.randint(20, 200)):
            x += rng.uniform(-12, 12)
            y += rng.uniform(-12, 12)
            points.append((x, y))
        path = f"{num1(points[0][0])} {num1(points[0][1])} m\n" + \
            "".join(f"{num1(px)} {num1(py)} l\n" for px, py in points[1:])
        dashed = rng.random() < 0.3
        out.append("0.5 0.4 0.3 RG 2.6 w [] 0 d\n" + path + "S\n")
        out.append(f"1 0.9 0.6 RG 1.8 w {'[4 2] 0 d' if dashed else '[] 0 d'}\n" + path + "S\n")
        done += 2 * len(points)
    out.append("[] 0 d 0 0 0 rg\n")
    for k in range(120):
        out.append(f"BT /F1 {num(rng.uniform(5, 11))} Tf {num(rng.uniform(0, width - 60))} "
                   f"{num(rng.uniform(0, height))} Td (Place {k + 1}) Tj ET\n")
    return "".join(out).encode("latin-1")


def map_page(w, cache, i, own):
    segments = MAP_SEGMENTS[i % len(MAP_SEGMENTS)]
    page = A4 if segments == 50000 else (A3[1], A3[0])
    copy = i // len(MAP_SEGMENTS) % 2
    data = cache.get(f"map{segments}-{copy}",
                     lambda path: path.write_bytes(map_content(segments, 500 + segments + copy, page)))
    form = own("map", i, lambda: w.stream(
        f"/Type /XObject /Subtype /Form /BBox [0 0 {num(page[0])} {num(page[1])}] "
        "/Resources << /Font << /F1 1 0 R >> >>", data))
    return page, "/Map Do\n", f"/XObject << /Map {form} 0 R >>", ""


# ---------------------------------------------------------------------------
# Transparency

BLENDS = ("Normal", "Multiply", "Screen", "Overlay", "Darken", "Lighten", "ColorDodge", "ColorBurn",
          "HardLight", "SoftLight", "Difference", "Exclusion", "Hue", "Saturation", "Color", "Luminosity")


def circle(cx, cy, r):
    k = 0.5523 * r
    return (f"{num(cx + r)} {num(cy)} m "
            f"{num(cx + r)} {num(cy + k)} {num(cx + k)} {num(cy + r)} {num(cx)} {num(cy + r)} c "
            f"{num(cx - k)} {num(cy + r)} {num(cx - r)} {num(cy + k)} {num(cx - r)} {num(cy)} c "
            f"{num(cx - r)} {num(cy - k)} {num(cx - k)} {num(cy - r)} {num(cx)} {num(cy - r)} c "
            f"{num(cx + k)} {num(cy - r)} {num(cx + r)} {num(cy - k)} {num(cx + r)} {num(cy)} c h")


def soft_masked_image(cache):
    """(RGB, alpha) of a 400 x 400 picture with a round soft edge, deflated."""
    def make(path):
        size = 400
        rgb = bytearray()
        alpha = bytearray()
        for y in range(size):
            for x in range(size):
                rgb += bytes(((x * 255) // size, (y * 255) // size, int(127 + 120 * math.sin(x * y / 4000))))
                d = math.hypot(x - size / 2, y - size / 2) / (size / 2)
                alpha.append(max(0, min(255, int(255 * (1.2 - d) * 2))))
        path.write_bytes(struct.pack(">I", len(rgb)) + zlib.compress(bytes(rgb), 6) + zlib.compress(bytes(alpha), 6))
    data = cache.get("softimage", make)
    n = struct.unpack(">I", data[:4])[0]
    rest = zlib.decompressobj()
    rgb = rest.decompress(data[4:])
    assert len(rgb) == n
    return zlib.compress(rgb, 6), rest.unused_data


def transparency_page(w, cache, i, own):
    rng = random.Random(3000 + i)
    width, height = A4

    def resources():
        gs = []
        for k, blend in enumerate(BLENDS):
            gs.append(w.add(f"<< /Type /ExtGState /BM /{blend} /ca {num(0.45 + 0.03 * k)} /CA 0.8 >>"))
        shading = w.add("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 300 300] /Extend [true true] "
                        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 1 >> >>")
        back = w.add("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [300 420 0 300 420 500] "
                     "/Extend [true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [0.95 0.9 0.6] "
                     "/C1 [0.2 0.3 0.7] /N 1.5 >> >>")
        mask_form = w.stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency "
                             f"/CS /DeviceGray >> /Resources << /Shading << /Sh0 {shading} 0 R >> >>",
                             b"/Sh0 sh")
        masks = [w.add(f"<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G {mask_form} 0 R >> >>"),
                 w.add("<< /Type /ExtGState /SMask /None >>")]
        groups = []
        for k, (isolated, knockout) in enumerate(((True, False), (False, True), (True, True))):
            inner = "".join(f"/G{j} gs {num(0.2 + 0.25 * j)} {num(0.8 - 0.2 * j)} 0.5 rg "
                            f"{circle(60 + 40 * j, 80 + 15 * j, 55)} f\n" for j in range(4))
            groups.append(w.stream(
                f"/Type /XObject /Subtype /Form /BBox [0 0 240 200] /Group << /S /Transparency /CS /DeviceRGB "
                f"/I {'true' if isolated else 'false'} /K {'true' if knockout else 'false'} >> "
                f"/Resources << /ExtGState << {' '.join(f'/G{j} {gs[j * 3 + k]} 0 R' for j in range(4))} >> >>",
                inner.encode("latin-1")))
        rgb, alpha = soft_masked_image(cache)
        smask = w.stream("/Type /XObject /Subtype /Image /Width 400 /Height 400 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 8 /Filter /FlateDecode", alpha, deflate=False)
        image = w.stream("/Type /XObject /Subtype /Image /Width 400 /Height 400 /ColorSpace /DeviceRGB "
                         f"/BitsPerComponent 8 /SMask {smask} 0 R /Filter /FlateDecode", rgb, deflate=False)
        return (f"/ExtGState << {' '.join(f'/G{k} {n} 0 R' for k, n in enumerate(gs))} /M0 {masks[0]} 0 R "
                f"/M1 {masks[1]} 0 R >> /Shading << /Back {back} 0 R >> /XObject << "
                f"{' '.join(f'/T{k} {n} 0 R' for k, n in enumerate(groups))} /Im0 {image} 0 R >>")

    res = own("transparency", i, resources)
    out = ["q /Back sh Q\n"]
    for k in range(48):
        blend = k % len(BLENDS)
        out.append(f"q /G{blend} gs {num(rng.random())} {num(rng.random())} {num(rng.random())} rg "
                   f"{circle(rng.uniform(60, width - 60), rng.uniform(60, height - 60), rng.uniform(30, 140))} f Q\n")
    for k in range(9):
        out.append(f"q 1 0 0 1 {num(40 + (k % 3) * 180)} {num(80 + (k // 3) * 230)} cm /T{k % 3} Do Q\n")
    out.append("q /M0 gs 0.1 0.5 0.9 rg 0 0 300 300 re f BT /F1 40 Tf 20 150 Td (Soft mask) Tj ET /M1 gs Q\n")
    out.append(f"q /G{rng.randrange(len(BLENDS))} gs 300 0 0 300 {num(width - 330)} 40 cm /Im0 Do Q\n")
    out.append(f"BT /F1 10 Tf 36 {num(height - 30)} Td (Transparency {i + 1}) Tj ET\n")
    page_group = "/Group << /S /Transparency /CS /DeviceRGB >>" if i % 2 == 0 else ""
    return A4, "".join(out), res, page_group


# ---------------------------------------------------------------------------
# Fonts: a large CID font cut from the CJK face, and Type 3 fonts.

def font_tables(data, offset):
    n = struct.unpack(">H", data[offset + 4:offset + 6])[0]
    tables = {}
    for k in range(n):
        tag, _, off, length = struct.unpack(">4sIII", data[offset + 12 + 16 * k:offset + 28 + 16 * k])
        tables[tag.decode("latin-1")] = data[off:off + length]
    return tables


def cmap_lookup(cmap, first, last):
    """{code point: glyph} of a format 4 subtable of the cmap, within [first, last]."""
    count = struct.unpack(">H", cmap[2:4])[0]
    for k in range(count):
        platform, encoding, off = struct.unpack(">HHI", cmap[4 + 8 * k:12 + 8 * k])
        if (platform, encoding) in ((3, 1), (0, 3)) and struct.unpack(">H", cmap[off:off + 2])[0] == 4:
            sub = cmap[off:]
            segs = struct.unpack(">H", sub[6:8])[0] // 2
            ends = struct.unpack(f">{segs}H", sub[14:14 + 2 * segs])
            starts = struct.unpack(f">{segs}H", sub[16 + 2 * segs:16 + 4 * segs])
            deltas = struct.unpack(f">{segs}h", sub[16 + 4 * segs:16 + 6 * segs])
            range_at = 16 + 6 * segs
            ranges = struct.unpack(f">{segs}H", sub[range_at:range_at + 2 * segs])
            out = {}
            for s in range(segs):
                for c in range(max(starts[s], first), min(ends[s], last) + 1):
                    if ranges[s] == 0:
                        g = (c + deltas[s]) & 0xFFFF
                    else:
                        at = range_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                        g = struct.unpack(">H", sub[at:at + 2])[0]
                        g = (g + deltas[s]) & 0xFFFF if g else 0
                    if g:
                        out[c] = g
            return out
    return {}


def cjk_subset(seed, count):
    """(font program, {glyph: code point}, {glyph: width}) of `count` CJK
    glyphs of the face; the others are emptied, so glyph numbers stay."""
    data = Path(CJK_FONT).read_bytes()
    offset = struct.unpack(">I", data[12:16])[0] if data[:4] == b"ttcf" else 0
    t = font_tables(data, offset)
    units = struct.unpack(">H", t["head"][18:20])[0]
    glyph_count = struct.unpack(">H", t["maxp"][4:6])[0]
    long_loca = struct.unpack(">h", t["head"][50:52])[0] == 1
    loca = (struct.unpack(f">{glyph_count + 1}I", t["loca"][:4 * (glyph_count + 1)]) if long_loca else
            [2 * v for v in struct.unpack(f">{glyph_count + 1}H", t["loca"][:2 * (glyph_count + 1)])])
    metrics = struct.unpack(">H", t["hhea"][34:36])[0]
    advances = [struct.unpack(">H", t["hmtx"][4 * k:4 * k + 2])[0] for k in range(metrics)]
    codes = cmap_lookup(t["cmap"], 0x4E00, 0x9FA5)
    rng = random.Random(seed)
    chosen = rng.sample(sorted(codes), min(count, len(codes)))
    keep = {0}
    to_unicode = {}
    for c in chosen:
        keep.add(codes[c])
        to_unicode[codes[c]] = c
    # Composite glyphs bring their parts.
    todo = list(keep)
    while todo:
        g = todo.pop()
        body = t["glyf"][loca[g]:loca[g + 1]]
        if len(body) >= 10 and struct.unpack(">h", body[:2])[0] < 0:
            at = 10
            while True:
                flags, part = struct.unpack(">HH", body[at:at + 4])
                if part not in keep:
                    keep.add(part)
                    todo.append(part)
                at += 4 + (4 if flags & 1 else 2)
                at += 2 if flags & 8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
                if not flags & 0x20:
                    break
    glyf = bytearray()
    new_loca = []
    for g in range(glyph_count):
        new_loca.append(len(glyf))
        if g in keep:
            glyf += t["glyf"][loca[g]:loca[g + 1]]
            glyf += b"\0" * (-len(glyf) % 4)
    new_loca.append(len(glyf))
    head = bytearray(t["head"])
    head[8:12] = b"\0\0\0\0"
    head[50:52] = struct.pack(">h", 1)
    tables = {"head": bytes(head), "hhea": t["hhea"], "maxp": t["maxp"], "hmtx": t["hmtx"],
              "loca": struct.pack(f">{len(new_loca)}I", *new_loca), "glyf": bytes(glyf)}
    for name in ("cvt ", "fpgm", "prep", "OS/2", "post", "name"):
        if name in t:
            tables[name] = t[name]
    tags = sorted(tables)
    out = bytearray(struct.pack(">IHHHH", 0x00010000, len(tags), 16 * 2 ** int(math.log2(len(tags))),
                                int(math.log2(len(tags))), 16 * len(tags) - 16 * 2 ** int(math.log2(len(tags)))))
    at = 12 + 16 * len(tags)
    body = bytearray()
    for tag in tags:
        table = tables[tag] + b"\0" * (-len(tables[tag]) % 4)
        total = sum(struct.unpack(f">{len(table) // 4}I", table)) & 0xFFFFFFFF
        out += struct.pack(">4sIII", tag.encode("latin-1"), total, at + len(body), len(tables[tag]))
        body += table
    widths = {g: (advances[min(g, metrics - 1)] * 1000) // units for g in keep}
    return bytes(out + body), to_unicode, widths


def cjk_font(w, cache, stretch):
    copy = stretch % 3

    def make(path):
        program, to_unicode, widths = cjk_subset(70 + copy, 3000)
        meta = ";".join(f"{g}:{c}:{widths[g]}" for g, c in sorted(to_unicode.items()))
        path.write_bytes(struct.pack(">I", len(program)) + program + meta.encode("ascii"))

    data = cache.get(f"cjk{copy}", make)
    n = struct.unpack(">I", data[:4])[0]
    program = data[4:4 + n]
    glyphs = [tuple(int(v) for v in item.split(":")) for item in data[4 + n:].decode("ascii").split(";")]
    file = w.stream(f"/Length1 {len(program)}", program)
    cmap = ["/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def "
            "1 begincodespacerange <0000> <FFFF> endcodespacerange"]
    for k in range(0, len(glyphs), 100):
        part = glyphs[k:k + 100]
        cmap.append(f"{len(part)} beginbfchar " + " ".join(f"<{g:04X}> <{c:04X}>" for g, c, _ in part) +
                    " endbfchar")
    cmap.append("endcmap CMapName currentdict /CMap defineresource pop end end")
    unicode_map = w.stream("", "\n".join(cmap).encode("ascii"))
    descriptor = w.add(f"<< /Type /FontDescriptor /FontName /ABCDEF+WenQuanYiMicroHei /Flags 4 "
                       f"/FontBBox [-100 -200 1100 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 "
                       f"/StemV 80 /FontFile2 {file} 0 R >>")
    widths = " ".join(f"{g} [{wd}]" for g, _, wd in glyphs)
    cid = w.add(f"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+WenQuanYiMicroHei /CIDSystemInfo "
                f"<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor {descriptor} 0 R "
                f"/DW 1000 /W [{widths}] /CIDToGIDMap /Identity >>")
    font = w.add(f"<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+WenQuanYiMicroHei /Encoding /Identity-H "
                 f"/DescendantFonts [{cid} 0 R] /ToUnicode {unicode_map} 0 R >>")
    return font, [g for g, _, _ in glyphs if g]


def type3_font(w, stretch, bitmaps):
    """A Type 3 font of 200 glyphs: drawn outlines of many curves, or 1-bit
    bitmaps in inline images (as fonts converted from printer bitmaps are)."""
    rng = random.Random(9000 + stretch * 2 + bitmaps)
    procs = []
    for code in range(32, 232):
        if bitmaps:
            rows = bytes(rng.getrandbits(8) & rng.getrandbits(8) for _ in range(4 * 40))
            body = (b"600 0 0 0 500 700 d1 q 500 0 0 700 0 0 cm BI /W 32 /H 40 /IM true /BPC 1 /D [1 0] ID " +
                    rows + b" EI Q")
        else:
            parts = ["600 0 d0"]
            for _ in range(rng.randint(2, 4)):
                x, y = rng.uniform(50, 550), rng.uniform(0, 700)
                parts.append(f"{num(x)} {num(y)} m")
                for _ in range(rng.randint(8, 25)):
                    nx, ny = rng.uniform(50, 550), rng.uniform(0, 700)
                    parts.append(f"{num((x + nx) / 2)} {num(y + 60)} {num(nx - 30)} {num((y + ny) / 2)} "
                                 f"{num(nx)} {num(ny)} c")
                    x, y = nx, ny
                parts.append("h")
            parts.append("f")
            body = " ".join(parts).encode("latin-1")
        procs.append((code, w.stream("", body)))
    names = " ".join(f"/g{code}" for code, _ in procs)
    char_procs = " ".join(f"/g{code} {n} 0 R" for code, n in procs)
    return w.add(f"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 700] /FontMatrix [0.001 0 0 0.001 0 0] "
                 f"/CharProcs << {char_procs} >> /Encoding << /Type /Encoding /Differences [32 {names}] >> "
                 f"/FirstChar 32 /LastChar 231 /Widths [{' '.join(['600'] * 200)}] /Resources << >> >>")


def fonts_page(w, cache, i, own):
    rng = random.Random(4000 + i)
    stretch = i // FONT_STRETCH
    style = i % 3
    width, height = A4
    if style < 2:
        font, glyphs = own("cjk", stretch, lambda: cjk_font(w, cache, stretch), shared=True)
        out = [f"BT /C0 10.5 Tf 14 TL 40 {num(height - 50)} Td\n"]
        for _ in range(52):
            line = "".join(f"{rng.choice(glyphs):04X}" for _ in range(48))
            out.append(f"<{line}> Tj T*\n")
        out.append("ET\n")
        return A4, "".join(out), f"/Font << /C0 {font} 0 R /F1 1 0 R >>", ""
    drawn = own("type3-drawn", stretch, lambda: type3_font(w, stretch, False), shared=True)
    bitmap = own("type3-bitmap", stretch, lambda: type3_font(w, stretch, True), shared=True)
    out = []
    for k in range(50):
        size = 9 if k % 5 else 16
        text = "".join(chr(rng.randrange(33, 126)) for _ in range(70 if size == 9 else 40))
        text = text.replace("\\", "").replace("(", "").replace(")", "")
        out.append(f"BT /T{k % 2} {size} Tf 36 {num(height - 40 - k * 15.5)} Td ({text}) Tj ET\n")
    return A4, "".join(out), f"/Font << /T0 {drawn} 0 R /T1 {bitmap} 0 R /F1 1 0 R >>", ""


# ---------------------------------------------------------------------------
# Forms and annotations

def appearance(w, width, height, body):
    return w.stream(f"/Type /XObject /Subtype /Form /BBox [0 0 {num(width)} {num(height)}] "
                    "/Resources << /Font << /Helv 1 0 R >> >>", body.encode("latin-1"))


def forms_page(w, cache, i, page_ref, fields):
    """The page's annotations (fields go to `fields`) and its content."""
    rng = random.Random(5000 + i)
    width, height = A4
    annots = []
    content = [f"BT /F1 14 Tf 36 {num(height - 40)} Td (Application form {i + 1}) Tj ET\n"]
    y = height - 70
    for k in range(20):
        # A text field, a check box and a choice in each row.
        label = f"Entry {k + 1}"
        content.append(f"BT /F1 9 Tf 36 {num(y + 4)} Td ({label}) Tj ET\n")
        value = f"Value {i + 1}.{k + 1}"
        rect = (110, y, 300, y + 16)
        name = f"p{i + 1}f{k + 1}"
        ap = ""
        if k % 3:
            n = appearance(w, 190, 16, f"/Tx BMC q BT /Helv 10 Tf 0 g 2 4 Td ({value}) Tj ET Q EMC")
            ap = f"/AP << /N {n} 0 R >>"
        fields.append(w.add(f"<< /Type /Annot /Subtype /Widget /FT /Tx /T ({name}) /V ({value}) "
                            f"/DA (/Helv 10 Tf 0 g) /Rect [{' '.join(num(v) for v in rect)}] /P {page_ref} 0 R "
                            f"/F 4 /MK << /BC [0 0 0] /BG [1 1 0.9] >> {ap} >>"))
        annots.append(fields[-1])
        on = appearance(w, 14, 14, "q 0 g BT /ZaDb 12 Tf 2 2 Td (4) Tj ET Q")
        off = appearance(w, 14, 14, "q 1 g 0 0 14 14 re f Q")
        state = "Yes" if rng.random() < 0.5 else "Off"
        fields.append(w.add(f"<< /Type /Annot /Subtype /Widget /FT /Btn /T (c{name}) /V /{state} /AS /{state} "
                            f"/Rect [310 {num(y)} 324 {num(y + 14)}] /P {page_ref} 0 R /F 4 "
                            f"/MK << /CA (4) >> /AP << /N << /Yes {on} 0 R /Off {off} 0 R >> >> >>"))
        annots.append(fields[-1])
        options = " ".join(f"(Choice {c})" for c in range(1, 13))
        fields.append(w.add(f"<< /Type /Annot /Subtype /Widget /FT /Ch /Ff {131072 if k % 2 else 0} "
                            f"/T (l{name}) /Opt [{options}] /V (Choice {k % 12 + 1}) /DA (/Helv 9 Tf 0 g) "
                            f"/Rect [340 {num(y - (0 if k % 2 else 30))} 460 {num(y + 16)}] /P {page_ref} 0 R /F 4 >>"))
        annots.append(fields[-1])
        y -= 34 if k % 2 == 0 else 22
    # A radio group of five.
    kids = []
    parent = w.reserve()
    for k in range(5):
        on = appearance(w, 12, 12, "q 0 g 6 6 m 9 6 l 9 9 l 6 9 l f Q")
        off = appearance(w, 12, 12, "q 1 g 0 0 12 12 re f Q")
        kids.append(w.add(f"<< /Type /Annot /Subtype /Widget /Parent {parent} 0 R /AS /{'o0' if k == 0 else 'Off'} "
                          f"/Rect [{480 + k * 20} 80 {492 + k * 20} 92] /P {page_ref} 0 R /F 4 "
                          f"/AP << /N << /o{k} {on} 0 R /Off {off} 0 R >> >> >>"))
    w.put(parent, f"<< /FT /Btn /Ff 49152 /T (r{i + 1}) /V /o0 /Kids [{' '.join(f'{n} 0 R' for n in kids)}] >>")
    fields.append(parent)
    annots += kids
    # Comments with their appearances, as their authors' programs write
    # them: notes with popups, text markup, shapes, ink, free text, links.
    for k in range(48):
        x, yy = rng.uniform(30, width - 80), rng.uniform(30, height - 60)
        kind = k % 8
        common = f"/P {page_ref} 0 R /F 4 /T (Reviewer {k % 4}) /M (D:20240101120000Z) /C [1 0.8 0]"
        if kind == 0:
            note = w.reserve()
            popup = w.add(f"<< /Type /Annot /Subtype /Popup /Parent {note} 0 R /Rect [{num(x)} {num(yy - 80)} "
                          f"{num(x + 160)} {num(yy)}] /Open false >>")
            icon = appearance(w, 20, 20, "q 1 0.8 0 rg 0 G 1 1 18 18 re B 4 12 m 16 12 l 4 8 m 12 8 l S Q")
            w.put(note, f"<< /Type /Annot /Subtype /Text /Rect [{num(x)} {num(yy)} {num(x + 20)} {num(yy + 20)}] "
                        f"/Contents (Note {k} on page {i + 1}) /Name /Comment /Popup {popup} 0 R {common} "
                        f"/AP << /N {icon} 0 R >> >>")
            annots += [note, popup]
        elif kind in (1, 2, 3):
            subtype = ("Highlight", "Underline", "StrikeOut")[kind - 1]
            quads = f"{num(x)} {num(yy + 12)} {num(x + 120)} {num(yy + 12)} {num(x)} {num(yy)} {num(x + 120)} {num(yy)}"
            ap = appearance(w, 120, 12, f"q 1 1 0 rg 0 0 120 12 re f Q" if kind == 1 else "q 0 0 1 RG 0 1 m 120 1 l S Q")
            annots.append(w.add(f"<< /Type /Annot /Subtype /{subtype} /Rect [{num(x)} {num(yy)} {num(x + 120)} "
                                f"{num(yy + 12)}] /QuadPoints [{quads}] /Contents (Marked {k}) {common} "
                                f"/AP << /N {ap} 0 R >> >>"))
        elif kind == 4:
            square = k % 16 < 8
            ap = appearance(w, 60, 40, "q 2 w 1 0.8 0 RG 0.8 0.9 1 rg " +
                            ("1 1 58 38 re B Q" if square else circle(30, 20, 19) + " B Q"))
            annots.append(w.add(f"<< /Type /Annot /Subtype /{'Square' if square else 'Circle'} "
                                f"/Rect [{num(x)} {num(yy)} {num(x + 60)} {num(yy + 40)}] /BS << /W 2 >> "
                                f"/IC [0.8 0.9 1] {common} /AP << /N {ap} 0 R >> >>"))
        elif kind == 5:
            wave = [(t * 2, 12 + 10 * math.sin(t / 3)) for t in range(60)]
            points = " ".join(f"{num(x + px)} {num(yy - 12 + py)}" for px, py in wave)
            ap = appearance(w, 122, 24, "q 1 w 1 0.8 0 RG " + f"{num(wave[0][0])} {num(wave[0][1])} m " +
                            " ".join(f"{num(px)} {num(py)} l" for px, py in wave[1:]) + " S Q")
            annots.append(w.add(f"<< /Type /Annot /Subtype /Ink /Rect [{num(x)} {num(yy - 12)} {num(x + 122)} "
                                f"{num(yy + 12)}] /InkList [[{points}]] /BS << /W 1 >> {common} "
                                f"/AP << /N {ap} 0 R >> >>"))
        elif kind == 6:
            text = f"Free text comment {k} with a few words in it"
            ap = appearance(w, 140, 30, f"q 0 0 1 rg BT /Helv 9 Tf 2 18 Td ({text}) Tj ET Q")
            annots.append(w.add(f"<< /Type /Annot /Subtype /FreeText /Rect [{num(x)} {num(yy)} {num(x + 140)} "
                                f"{num(yy + 30)}] /DA (/Helv 9 Tf 0 0 1 rg) /Contents ({text}) {common} "
                                f"/AP << /N {ap} 0 R >> >>"))
        else:
            annots.append(w.add(f"<< /Type /Annot /Subtype /Link /Rect [{num(x)} {num(yy)} {num(x + 80)} "
                                f"{num(yy + 12)}] /Border [0 0 0] /A << /S /URI /URI (https://example.com/{k}) >> >>"))
    return A4, "".join(content), "/Font << /F1 1 0 R /Helv 1 0 R /ZaDb 2 0 R >>", annots


# ---------------------------------------------------------------------------

def page_kinds(mix, pages):
    """The kind of every page: the kinds interleaved by their shares."""
    total = sum(mix.values())
    counts = {kind: 0 for kind in mix}
    order = []
    for n in range(pages):
        kind = max(mix, key=lambda k: (mix[k] * (n + 1) / total - counts[k], -KINDS.index(k)))
        counts[kind] += 1
        order.append(kind)
    return order


def parse_mix(text):
    mix = {}
    for item in text.split(","):
        kind, _, share = item.partition("=")
        kind = kind.strip()
        if kind not in KINDS:
            sys.exit(f"make_heavy_pdf: unknown page kind {kind!r}; the kinds are {', '.join(KINDS)}")
        try:
            mix[kind] = float(share)
        except ValueError:
            sys.exit(f"make_heavy_pdf: the share of {kind} is not a number: {share!r}")
    mix = {k: v for k, v in mix.items() if v > 0}
    if not mix:
        sys.exit("make_heavy_pdf: --mix gives no page kind a share")
    return mix


def find_probe():
    for build in sorted(ROOT.glob("build*")):
        candidate = build / "bin" / "pdfprobe"
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    return None


def page_tree(w, root, leaves):
    """Fills the root of the page tree over the pages, with inner nodes of
    at most 32 kids; {kid: its parent node}."""
    parent_of = {}
    nodes = []
    level = [(ref, 1) for ref in leaves]
    while len(level) > 32:
        upper = []
        for k in range(0, len(level), 32):
            group = level[k:k + 32]
            node = w.reserve()
            for ref, _ in group:
                parent_of[ref] = node
            upper.append((node, sum(c for _, c in group), [ref for ref, _ in group]))
        nodes += upper
        level = [(node, c) for node, c, _ in upper]
    for ref, _ in level:
        parent_of[ref] = root
    for node, c, kids in nodes:
        w.put(node, f"<< /Type /Pages /Parent {parent_of[node]} 0 R /Kids [{' '.join(f'{k} 0 R' for k in kids)}] "
                    f"/Count {c} >>")
    w.put(root, f"<< /Type /Pages /Kids [{' '.join(f'{ref} 0 R' for ref, _ in level)}] /Count {len(leaves)} >>")
    return parent_of


def make_document(pages, mix, distinct, cache, out, damaged):
    w = Writer()
    helvetica = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    zapf = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
    assert (helvetica, zapf) == (1, 2)  # the content refers to them by number
    catalog = w.reserve()
    tree = w.reserve()
    kinds = page_kinds(mix, pages)
    seen = {kind: 0 for kind in KINDS}
    made = {}

    def own(kind, index, make, shared=False):
        """The resource of the index (of a page, or of a stretch of pages
        when shared), made on its first use; beyond `distinct` pages of a
        kind, the one of an earlier page."""
        key = (kind, index if not distinct else index % (max(1, distinct // FONT_STRETCH) if shared else distinct))
        if key not in made:
            made[key] = make()
        return made[key]

    pages_made = []  # (page object, its dictionary but for /Parent)
    fields = []
    for n, kind in enumerate(kinds):
        i = seen[kind]
        seen[kind] += 1
        print(f"\rmake_heavy_pdf: page {n + 1}/{pages} ({kind})   ", end="", file=sys.stderr, flush=True)
        ref = w.reserve()
        if kind == "forms":
            size, content, resources, annots = forms_page(w, cache, i, ref, fields)
            extra = f"/Annots [{' '.join(f'{a} 0 R' for a in annots)}]"
        else:
            make = {"photo": photo_page, "scan": scan_page, "map": map_page,
                    "transparency": transparency_page, "fonts": fonts_page}[kind]
            size, content, resources, extra = make(w, cache, i, own)
        contents = w.stream("", content.encode("latin-1"))
        if "/Font" not in resources:
            resources += " /Font << /F1 1 0 R >>"
        pages_made.append((ref, f"/Type /Page /MediaBox [0 0 {num(size[0])} {num(size[1])}] "
                                f"/Resources << {resources} >> /Contents {contents} 0 R {extra}"))
    print(file=sys.stderr)
    parent_of = page_tree(w, tree, [ref for ref, _ in pages_made])
    for ref, body in pages_made:
        w.put(ref, f"<< {body} /Parent {parent_of[ref]} 0 R >>")
    form = (f"/AcroForm << /Fields [{' '.join(f'{f} 0 R' for f in fields)}] /DA (/Helv 0 Tf 0 g) "
            f"/DR << /Font << /Helv 1 0 R /ZaDb 2 0 R >> >> >>") if fields else ""
    w.put(catalog, f"<< /Type /Catalog /Pages {tree} 0 R {form} >>")
    w.write(out, catalog, damaged)
    return {kind: seen[kind] for kind in KINDS if seen[kind]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--damaged", default="")
    parser.add_argument("--mix", default=DEFAULT_MIX)
    parser.add_argument("--distinct", type=int, default=0,
                        help="pages of a kind with resources of their own (0: all)")
    parser.add_argument("--probe", default=find_probe())
    parser.add_argument("--cache", default=os.path.join(os.environ.get("XDG_CACHE_HOME") or
                                                        os.path.expanduser("~/.cache"), "folivane-heavy-pdf"))
    args = parser.parse_args()
    if args.pages < 1:
        sys.exit("make_heavy_pdf: --pages must be at least 1")
    if args.distinct < 0:
        sys.exit("make_heavy_pdf: --distinct must not be negative")
    counts = make_document(args.pages, parse_mix(args.mix), args.distinct, Cache(args.cache, args.probe),
                           args.out, args.damaged or None)
    size = os.path.getsize(args.out)
    print(f"{args.pages} pages ({', '.join(f'{k} {v}' for k, v in counts.items())}), "
          f"{size / 1e6:.1f} MB -> {args.out}" + (f" (damaged copy: {args.damaged})" if args.damaged else ""))


if __name__ == "__main__":
    main()
