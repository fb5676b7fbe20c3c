#!/usr/bin/env python3
"""Writes the sample document samples/welcome.pdf from scratch.

The result is a small PDF 1.7 file (three US Letter pages) that shows the
editor's main features: text in Helvetica and Times-Roman, a generated
FlateDecode image, an internal link, bookmarks and a form text field with its
own appearance stream.  Only the Python standard library is used and the output
is byte-for-byte reproducible: no clock is read and the file identifier is a
hash of the file's own body.

Usage: make_welcome_pdf.py [OUTPUT]   (default: <repository>/samples/welcome.pdf)
"""

import hashlib
import os
import sys
import zlib

PAGE_W = 612
PAGE_H = 792
MARGIN = 72
CREATION_DATE = "D:20260101120000Z"

# Advance widths (1/1000 em) of the standard Helvetica and Times-Roman fonts for
# the printable ASCII range 32..126, used to wrap paragraphs.
_HELV_ASCII = [
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
]
_TIMES_ASCII = [
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541,
]
# WinAnsi codes above 127 that the text below uses: bullet, en dash, em dash,
# right single quote.
_HELV_EXTRA = {0x95: 350, 0x96: 556, 0x97: 1000, 0x92: 222}
_TIMES_EXTRA = {0x95: 350, 0x96: 500, 0x97: 1000, 0x92: 333}

FONTS = {
    "F1": ("Helvetica", _HELV_ASCII, _HELV_EXTRA),
    "F2": ("Times-Roman", _TIMES_ASCII, _TIMES_EXTRA),
}


def win_ansi(text):
    """Encodes text for a WinAnsiEncoding font; fails loudly on anything else."""
    return text.encode("cp1252")


def text_width(font, size, text):
    _, ascii_widths, extra = FONTS[font]
    total = 0
    for code in win_ansi(text):
        total += ascii_widths[code - 32] if 32 <= code <= 126 else extra[code]
    return total * size / 1000.0


def pdf_string(data):
    """A literal string with the delimiters and every non-ASCII byte escaped."""
    out = bytearray(b"(")
    for byte in data:
        if byte in b"()\\":
            out += b"\\" + bytes([byte])
        elif 32 <= byte <= 126:
            out.append(byte)
        else:
            out += b"\\%03o" % byte
    out += b")"
    return bytes(out)


def num(value):
    """A number in the C locale with no trailing zeros ("12", "12.5")."""
    text = ("%.3f" % value).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def wrap(font, size, text, width):
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if line and text_width(font, size, candidate) > width:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


class PageContent:
    """Builds one page's content stream from top to bottom."""

    def __init__(self):
        self.ops = []
        self.y = PAGE_H - MARGIN

    def emit(self, op):
        self.ops.append(op)

    def text(self, font, size, x, y, text, rgb=(0, 0, 0)):
        self.emit("BT /%s %s Tf %s %s %s rg %s %s Td %s Tj ET" % (
            font, num(size), num(rgb[0]), num(rgb[1]), num(rgb[2]), num(x), num(y),
            pdf_string(win_ansi(text)).decode("latin-1")))

    def heading(self, text, size=18, gap_before=10):
        self.y -= gap_before + size
        self.text("F1", size, MARGIN, self.y, text, (0.11, 0.37, 0.13))
        self.y -= 8

    def paragraph(self, text, size=12, indent=0, first_prefix=None):
        leading = size * 1.3
        width = PAGE_W - 2 * MARGIN - indent
        for index, line in enumerate(wrap("F2", size, text, width)):
            self.y -= leading
            if index == 0 and first_prefix:
                self.text("F2", size, MARGIN + indent - 12, self.y, first_prefix)
            self.text("F2", size, MARGIN + indent, self.y, line)
        self.y -= size * 0.5

    def bullets(self, items, size=12):
        for item in items:
            self.paragraph(item, size, indent=18, first_prefix="\u2022")

    def rule(self, y):
        self.emit("0.11 0.37 0.13 RG 0.75 w %s %s m %s %s l S" % (
            num(MARGIN), num(y), num(PAGE_W - MARGIN), num(y)))

    def footer(self, page_no, page_count):
        self.rule(54)
        label = "Folivane \u2014 page %d of %d" % (page_no, page_count)
        self.text("F1", 9, PAGE_W - MARGIN - text_width("F1", 9, label), 40, label,
                  (0.35, 0.35, 0.35))

    def data(self):
        return ("\n".join(self.ops) + "\n").encode("latin-1")


def logo_pixels(size=64):
    """An RGB leaf on a soft green-to-white gradient, size x size pixels."""
    rows = bytearray()
    centre = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            # Background: diagonal gradient.
            t = (x + y) / (2.0 * (size - 1))
            r, g, b = 235 - 40 * t, 245 - 25 * t, 230 - 50 * t
            # Leaf: an ellipse along the diagonal, in rotated coordinates.
            u = ((x - centre) + (centre - y)) / 1.41421356
            v = ((x - centre) - (centre - y)) / 1.41421356
            inside = (u / (size * 0.45)) ** 2 + (v / (size * 0.22)) ** 2
            if inside <= 1.0:
                shade = 1.0 - 0.35 * inside
                r, g, b = 40 * shade, 150 * shade, 60 * shade
                if abs(v) < 1.2 and abs(u) < size * 0.42:
                    r, g, b = 200, 235, 190  # the midrib
            rows += bytes((int(r), int(g), int(b)))
    return bytes(rows)


class PdfWriter:
    """Collects numbered objects and writes them with an exact xref table."""

    def __init__(self):
        self.objects = {}
        self.count = 0

    def reserve(self):
        self.count += 1
        return self.count

    def set(self, number, body):
        self.objects[number] = body.encode("latin-1") if isinstance(body, str) else body

    def add(self, body):
        number = self.reserve()
        self.set(number, body)
        return number

    @staticmethod
    def stream(dictionary, data, compress=False):
        if compress:
            data = zlib.compress(data, 9)
            dictionary += " /Filter /FlateDecode"
        head = ("<< %s /Length %d >>\nstream\n" % (dictionary.strip(), len(data))).encode("latin-1")
        return head + data + b"\nendstream"

    def write(self, root, info):
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = {}
        for number in range(1, self.count + 1):
            offsets[number] = len(out)
            out += b"%d 0 obj\n" % number + self.objects[number] + b"\nendobj\n"
        file_id = hashlib.md5(bytes(out)).hexdigest().upper()
        xref_at = len(out)
        out += b"xref\n0 %d\n" % (self.count + 1)
        out += b"0000000000 65535 f \n"
        for number in range(1, self.count + 1):
            out += b"%010d 00000 n \n" % offsets[number]
        out += ("trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R /ID [<%s> <%s>] >>\n"
                "startxref\n%d\n%%%%EOF\n" % (self.count + 1, root, info, file_id,
                                              file_id, xref_at)).encode("latin-1")
        return bytes(out)


def build():
    pdf = PdfWriter()
    catalog, pages, info = pdf.reserve(), pdf.reserve(), pdf.reserve()
    helv = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                   "/Encoding /WinAnsiEncoding >>")
    times = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman "
                    "/Encoding /WinAnsiEncoding >>")
    logo = pdf.add(pdf.stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                              "/ColorSpace /DeviceRGB /BitsPerComponent 8",
                              logo_pixels(), compress=True))
    page_ids = [pdf.reserve() for _ in range(3)]
    resources = "<< /Font << /F1 %d 0 R /F2 %d 0 R >> /XObject << /Im1 %d 0 R >> >>" % (
        helv, times, logo)

    # Page 1: title, logo, introduction and a link to page 2.
    p1 = PageContent()
    p1.emit("q 72 0 0 72 %s %s cm /Im1 Do Q" % (num(MARGIN), num(PAGE_H - MARGIN - 72)))
    p1.text("F1", 28, MARGIN + 88, PAGE_H - MARGIN - 40, "Welcome to Folivane",
            (0.11, 0.37, 0.13))
    p1.text("F1", 13, MARGIN + 88, PAGE_H - MARGIN - 62,
            "Read, comment, fill in and organise your PDF documents", (0.3, 0.3, 0.3))
    p1.y = PAGE_H - MARGIN - 84
    p1.rule(p1.y)
    p1.y -= 6
    p1.paragraph("Thank you for choosing Folivane. This short document is itself a PDF "
                 "file: open its bookmarks, follow its link and type into its form "
                 "field to try the editor\u2019s main tools as you read about them.")
    p1.heading("What you can do")
    p1.bullets([
        "Read \u2014 page through documents, zoom, select and copy their text and "
        "jump straight to a chapter with the bookmarks.",
        "Comment \u2014 highlight passages, add sticky notes, typed text and "
        "drawings, and reply to the remarks of others.",
        "Fill in forms \u2014 type into text fields, tick boxes and save the "
        "completed form.",
        "Organise pages \u2014 insert, delete, rotate, extract and reorder pages, or "
        "combine several files into one.",
    ])
    p1.heading("Where to start")
    p1.paragraph("The bookmarks panel lists one entry per page of this document. The "
                 "line below is a link: click it to go to the next page.")
    link_y = p1.y - 20
    link_text = "Continue with reading and commenting on page 2"
    link_w = text_width("F1", 12, link_text)
    p1.text("F1", 12, MARGIN, link_y, link_text, (0.0, 0.2, 0.7))
    p1.emit("0 0.2 0.7 RG 0.6 w %s %s m %s %s l S" % (
        num(MARGIN), num(link_y - 2), num(MARGIN + link_w), num(link_y - 2)))
    link = pdf.add("<< /Type /Annot /Subtype /Link /Rect [%s %s %s %s] /Border [0 0 0] "
                   "/F 4 /P %d 0 R /A << /S /GoTo /D [%d 0 R /Fit] >> >>" % (
                       num(MARGIN - 2), num(link_y - 5), num(MARGIN + link_w + 2),
                       num(link_y + 13), page_ids[0], page_ids[1]))
    p1.footer(1, 3)

    # Page 2: reading, commenting and organising pages.
    p2 = PageContent()
    p2.heading("Reading", 22, 0)
    p2.paragraph("Documents open in tabs, so several files can stay at hand. Use the "
                 "page thumbnails or the bookmarks to move around, the zoom tools to "
                 "fit a page or its width to the window, and the text tool to select "
                 "and copy a passage.")
    p2.heading("Commenting")
    p2.paragraph("Comments are saved inside the PDF file, where every other reader can "
                 "see them. Select text to highlight, underline or strike it out; place "
                 "a sticky note anywhere on a page; type text straight onto the page; "
                 "or draw lines, shapes and free-hand marks. Each comment keeps its "
                 "author and date, and its note holds the replies of others.")
    p2.heading("Organising pages")
    p2.paragraph("The Pages panel shows every page as a thumbnail. Click a thumbnail "
                 "to select it (Ctrl or Shift adds more), then right-click to:")
    p2.bullets([
        "move pages to another place, or swap two of them, to change their order;",
        "rotate or crop pages, duplicate them, or replace them with pages of another file;",
        "insert pages from another file, the clipboard or blank pages before or after any page;",
        "extract pages into a new document, or delete those you no longer need.",
    ])
    p2.paragraph("Changes take effect in the open document and are written to disk "
                 "when you save it; close the document without saving to keep the file "
                 "as it was.")
    p2.footer(2, 3)

    # Page 3: filling forms, with a live text field.
    p3 = PageContent()
    p3.heading("Filling forms", 22, 0)
    p3.paragraph("Interactive forms contain fields that you can type into, tick or "
                 "choose from. Press Tab to move from one field to the next; the "
                 "values are kept in the document when you save it, and a filled form "
                 "can be printed like any other PDF file.")
    p3.paragraph("Try it here: click the box below and type your name.")
    label_y = p3.y - 28
    p3.text("F1", 12, MARGIN, label_y, "Your name:")
    field_x = MARGIN + 80
    field_w, field_h = 260, 22
    field_y = label_y - 6
    p3.y = field_y - 10
    p3.heading("Saving your work")
    p3.paragraph("Save keeps your changes in the same file; Save As writes a copy "
                 "under a new name. Folivane never changes a document behind your "
                 "back: closing a modified document always asks first.")
    p3.paragraph("Enjoy working with your documents.")
    p3.footer(3, 3)

    # The form field, merged with its widget, and its normal appearance: a
    # light box with a border and an empty text area.
    appearance = pdf.add(pdf.stream(
        "/Type /XObject /Subtype /Form /BBox [0 0 %d %d] "
        "/Resources << /Font << /Helv %d 0 R >> >>" % (field_w, field_h, helv),
        ("0.94 0.97 1 rg 0 0 %d %d re f\n"
         "0.3 0.45 0.7 RG 1 w 0.5 0.5 %s %s re S\n"
         "/Tx BMC\nEMC\n" % (field_w, field_h, num(field_w - 1), num(field_h - 1))
         ).encode("latin-1")))
    field = pdf.add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) "
                    "/TU (Your name) /V () /DA (/Helv 12 Tf 0 g) /F 4 /P %d 0 R "
                    "/Rect [%s %s %s %s] /MK << /BG [0.94 0.97 1] /BC [0.3 0.45 0.7] >> "
                    "/AP << /N %d 0 R >> >>" % (
                        page_ids[2], num(field_x), num(field_y), num(field_x + field_w),
                        num(field_y + field_h), appearance))
    acroform = pdf.add("<< /Fields [%d 0 R] /NeedAppearances false "
                       "/DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv %d 0 R >> >> >>" % (
                           field, helv))

    annots = {0: [link], 2: [field]}
    for index, content in enumerate((p1, p2, p3)):
        stream = pdf.add(pdf.stream("", content.data(), compress=True))
        annot_text = ""
        if index in annots:
            annot_text = " /Annots [%s]" % " ".join("%d 0 R" % a for a in annots[index])
        pdf.set(page_ids[index],
                "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Resources %s "
                "/Contents %d 0 R%s >>" % (pages, PAGE_W, PAGE_H, resources, stream,
                                           annot_text))

    # Bookmarks: one entry per page.
    outlines = pdf.reserve()
    titles = ["Welcome to Folivane", "Reading, commenting and organising pages",
              "Filling forms"]
    items = [pdf.reserve() for _ in titles]
    for index, (item, title) in enumerate(zip(items, titles)):
        links = ""
        if index > 0:
            links += " /Prev %d 0 R" % items[index - 1]
        if index + 1 < len(items):
            links += " /Next %d 0 R" % items[index + 1]
        pdf.set(item, "<< /Title %s /Parent %d 0 R%s /Dest [%d 0 R /Fit] >>" % (
            pdf_string(win_ansi(title)).decode("latin-1"), outlines, links,
            page_ids[index]))
    pdf.set(outlines, "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>" % (
        items[0], items[-1], len(items)))

    pdf.set(pages, "<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % p for p in page_ids), len(page_ids)))
    pdf.set(catalog, "<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R /AcroForm %d 0 R "
                     "/PageMode /UseOutlines /PageLayout /SinglePage /Lang (en-US) >>" % (
                         pages, outlines, acroform))
    pdf.set(info, "<< /Title (Welcome to Folivane) /Author (Folivane) "
                  "/Subject (A short tour of the Folivane PDF editor) "
                  "/Creator (make_welcome_pdf.py) /Producer (Folivane) "
                  "/CreationDate (%s) /ModDate (%s) >>" % (CREATION_DATE, CREATION_DATE))
    return pdf.write(catalog, info)


def main(argv):
    if len(argv) > 2:
        sys.stderr.write("usage: %s [OUTPUT]\n" % os.path.basename(argv[0]))
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = argv[1] if len(argv) == 2 else os.path.join(root, "samples", "welcome.pdf")
    data = build()
    folder = os.path.dirname(os.path.abspath(target))
    os.makedirs(folder, exist_ok=True)
    # Write beside the target and rename, so a failed run never leaves half a file.
    temporary = target + ".tmp"
    with open(temporary, "wb") as handle:
        handle.write(data)
    os.replace(temporary, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
