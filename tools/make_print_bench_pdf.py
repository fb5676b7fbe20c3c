#!/usr/bin/env python3
"""Writes the document bench/spoolix_compare.py prints: 40 pages of text in
three fonts (simple TrueType fonts with their whole programs), vector
drawings (curves, filled and stroked shapes) and photographs (JPEG).

    python3 tools/make_print_bench_pdf.py OUT.pdf

The photographs are made by ImageMagick (`convert`, package imagemagick)
from fixed seeds, so the file is the same on every run.
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

FONTS = [
    ("F1", "LiberationSans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 32),
    ("F2", "LiberationSerif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", 34),
    ("F3", "LiberationMono", "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", 33),
]
PAGES = 40
PHOTOS = 8
WORDS = ("the printer writes every page of the report with its text figures and pictures "
         "while the office keeps a copy for later reading quarterly revenue grew in each "
         "district against the plan budget meeting notes customers suppliers delivery "
         "schedule invoice payment review summary chapter section table results analysis").split()


def tables(data):
    n = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(n):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode("latin-1")] = (off, length)
    return out


def widths_of(data):
    """Advance widths (1/1000 em) of the WinAnsi characters 32..126."""
    t = tables(data)
    units = struct.unpack(">H", data[t["head"][0] + 18:t["head"][0] + 20])[0]
    metrics = struct.unpack(">H", data[t["hhea"][0] + 34:t["hhea"][0] + 36])[0]
    hmtx = t["hmtx"][0]
    cmap = t["cmap"][0]
    glyph_of = None
    for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
        pid, eid, sub = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if pid == 3 and eid == 1:
            s = cmap + sub
            seg = struct.unpack(">H", data[s + 6:s + 8])[0] // 2
            ends = struct.unpack(">%dH" % seg, data[s + 14:s + 14 + 2 * seg])
            starts = struct.unpack(">%dH" % seg, data[s + 16 + 2 * seg:s + 16 + 4 * seg])
            deltas = struct.unpack(">%dh" % seg, data[s + 16 + 4 * seg:s + 16 + 6 * seg])
            ro = s + 16 + 6 * seg
            offsets = struct.unpack(">%dH" % seg, data[ro:ro + 2 * seg])

            def glyph_of(c, ends=ends, starts=starts, deltas=deltas, offsets=offsets, ro=ro):
                for k in range(seg):
                    if starts[k] <= c <= ends[k]:
                        if offsets[k] == 0:
                            return (c + deltas[k]) & 0xFFFF
                        p = ro + 2 * k + offsets[k] + 2 * (c - starts[k])
                        g = struct.unpack(">H", data[p:p + 2])[0]
                        return (g + deltas[k]) & 0xFFFF if g else 0
                return 0
    result = []
    for c in range(32, 127):
        g = min(glyph_of(c), metrics - 1)
        advance = struct.unpack(">H", data[hmtx + 4 * g:hmtx + 4 * g + 2])[0]
        result.append(advance * 1000 // units)
    return result


def photo(seed, folder):
    path = os.path.join(folder, "photo%d.jpg" % seed)
    subprocess.run(["convert", "-seed", str(seed), "-size", "640x420", "plasma:fractal",
                    "-blur", "0x1", "-quality", "85", path], check=True)
    with open(path, "rb") as f:
        return f.read()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rng = random.Random(25)
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    def stream(dictionary, data):
        return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"

    catalog = add(b"")
    pages = add(b"")
    font_refs = {}
    widths = {}
    for name, base, path, flags in FONTS:
        with open(path, "rb") as f:
            program = f.read()
        widths[name] = widths_of(program)
        packed = zlib.compress(program)
        file_num = add(stream(b"/Filter /FlateDecode /Length1 %d" % len(program), packed))
        descriptor = add(b"<< /Type /FontDescriptor /FontName /%s /Flags %d /FontBBox [-200 -300 1200 1000] "
                         b"/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 700 /StemV 80 "
                         b"/FontFile2 %d 0 R >>" % (base.encode(), flags, file_num))
        font_refs[name] = add(b"<< /Type /Font /Subtype /TrueType /BaseFont /%s /Encoding /WinAnsiEncoding "
                              b"/FirstChar 32 /LastChar 126 /Widths [%s] /FontDescriptor %d 0 R >>"
                              % (base.encode(), " ".join(map(str, widths[name])).encode(), descriptor))
    images = []
    with tempfile.TemporaryDirectory() as folder:
        for i in range(PHOTOS):
            jpeg = photo(i + 1, folder)
            images.append(add(stream(b"/Type /XObject /Subtype /Image /Width 640 /Height 420 "
                                     b"/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", jpeg)))
    fonts = b" ".join(b"/%s %d 0 R" % (n.encode(), r) for n, r in font_refs.items())
    kids = []
    for p in range(PAGES):
        ops = []
        # A heading, then paragraphs in the three fonts.
        ops.append(b"BT /F1 18 Tf 56 790 Td (Report page %d) Tj ET" % (p + 1))
        y = 760.0
        for line in range(44):
            font = FONTS[(line // 6) % 3][0]
            size = 10 if font != "F3" else 9
            words = [rng.choice(WORDS) for _ in range(12)]
            text = " ".join(words)
            if (line + p) % 5 == 0:
                text = text.capitalize() + "."
            escaped = text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
            ops.append(b"BT /%s %d Tf 56 %.2f Td (%s) Tj ET" % (font.encode(), size, y, escaped.encode()))
            y -= 12.5
            if line == 21:
                gap_top = y + 4
                y -= 170  # room for the photograph and the drawing
                gap_bottom = y + 12.5
        # A photograph and a drawing between the two halves.
        ops.append(b"q 220 0 0 144 56 %.2f cm /Im%d Do Q" % (gap_bottom + 5, p % PHOTOS))
        cx, cy = 420.0, (gap_top + gap_bottom) / 2
        r, g, b = rng.random(), rng.random(), rng.random()
        ops.append(b"q %.3f %.3f %.3f rg 0 0 0.5 RG 1.5 w" % (r, g, b))
        ops.append(b"%.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f %.2f %.2f %.2f %.2f c h B"
                   % (cx - 80, cy, cx - 60, cy + 65, cx + 60, cy + 65, cx + 80, cy,
                      cx + 60, cy - 65, cx - 60, cy - 65, cx - 80, cy))
        for k in range(6):
            ops.append(b"%.2f %.2f %.2f %.2f re S" % (cx - 90 + 12 * k, cy - 55 + 8 * k, 60, 30))
        ops.append(b"0.8 0.1 0.1 RG 2 w %.2f %.2f m %.2f %.2f l S Q" % (cx - 110, cy - 70, cx + 110, cy + 70))
        content = zlib.compress(b"\n".join(ops))
        content_num = add(stream(b"/Filter /FlateDecode", content))
        xobjects = b" ".join(b"/Im%d %d 0 R" % (i, r) for i, r in enumerate(images))
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 595 842] /Contents %d 0 R "
                        b"/Resources << /Font << %s >> /XObject << %s >> >> >>"
                        % (pages, content_num, fonts, xobjects)))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages
    objects[pages - 1] = (b"<< /Type /Pages /Kids [%s] /Count %d >>"
                          % (b" ".join(b"%d 0 R" % k for k in kids), len(kids)))
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
