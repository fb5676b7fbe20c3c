#!/usr/bin/env python3
"""Times Docforge against LibreOffice's own conversion on the same documents.

  bench/docforge_compare.py [--convert PATH] [--runs N] [--keep DIR]
                            [--peer-profile desktop|headless] [FILE ...]

Without files, ten .docx documents of 1 to about 30 pages (headings, body
paragraphs, lists, tables, page breaks; made here with the zip module) and a
text and an RTF file are written to a temporary folder. Each file goes, in
turns, through

  docforge-convert FILE OUT.pdf          the creator as the editor calls it
                                         (LibreOffice for Office documents,
                                         then the virtual printer)
  soffice --headless --convert-to pdf    LibreOffice alone, on a profile of
          --outdir DIR FILE              its own that is set up before timing,
                                         as a user's profile is

--peer-profile says what that profile has seen. "desktop" (the default): it
records the installed version, as LibreOffice's own window records it on a
user's first start; "headless": set up by headless conversions alone, which
never record it, so that LibreOffice runs its graphics self-tests (some
0.6 s) at every start. Docforge's own kept profile records the version.

--runs times each (alternating, so both see the same machine load) and the
medians are compared; the page counts of both PDFs are printed (pdfinfo).
Before the timed runs each tool converts the first file once, untimed, so
both start with a profile that is set up; that first time of docforge-convert
is printed as well (with an empty cache folder it includes setting the
profile up). A bench measures; it never fails on speed.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

ROOT = Path(__file__).resolve().parent.parent
TARGET = 1.05

WORDS = ("the walrus report counts every pelican flamingo zebra and octopus seen along the "
         "northern coast in spring with notes on weather tides feeding and the colonies that "
         "moved since the last survey").split()


def find_convert():
    for build in sorted(ROOT.glob("build*")):
        candidate = build / "bin" / "docforge-convert"
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    return None


def sentence(seed, length):
    return " ".join(WORDS[(seed * 7 + i * 3) % len(WORDS)] for i in range(length)).capitalize() + "."


def paragraph(text, style=None, page_break=False):
    props = f'<w:pPr><w:pStyle w:val="{style}"/></w:pPr>' if style else ""
    brk = '<w:r><w:br w:type="page"/></w:r>' if page_break else ""
    return f'<w:p>{props}{brk}<w:r><w:t xml:space="preserve">{escape(text)}</w:t></w:r></w:p>'


def table(seed, rows, cols):
    cells = []
    for r in range(rows):
        row = "".join(f'<w:tc><w:tcPr><w:tcW w:w="{9000 // cols}" w:type="dxa"/></w:tcPr>'
                      f'{paragraph(f"{WORDS[(seed + r * cols + c) % len(WORDS)]} {r * cols + c}")}</w:tc>'
                      for c in range(cols))
        cells.append(f"<w:tr>{row}</w:tr>")
    borders = "".join(f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
                      for side in ("top", "left", "bottom", "right", "insideH", "insideV"))
    return (f'<w:tbl><w:tblPr><w:tblW w:w="9000" w:type="dxa"/><w:tblBorders>{borders}</w:tblBorders>'
            f'</w:tblPr>{"".join(cells)}</w:tbl>')


STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>
<w:pPr><w:spacing w:after="120"/></w:pPr><w:rPr><w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/><w:sz w:val="22"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
<w:pPr><w:spacing w:before="240" w:after="120"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>
</w:styles>"""


def write_docx(path, seed, sections):
    body = []
    for s in range(sections):
        body.append(paragraph(f"Part {s + 1}: {sentence(seed + s, 4)}", "Heading1", page_break=s > 0 and s % 3 == 0))
        for p in range(6 + (seed + s) % 5):
            body.append(paragraph(sentence(seed * 31 + s * 7 + p, 30 + (p * 11) % 40)))
        if (seed + s) % 2 == 0:
            body.append(table(seed + s, 4 + s % 4, 3 + s % 2))
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
                + "".join(body) +
                '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" '
                'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
                '</w:body></w:document>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                   '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr("word/_rels/document.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                   '</Relationships>')
        z.writestr("word/styles.xml", STYLES)
        z.writestr("word/document.xml", document)


def make_documents(work):
    files = []
    for i, sections in enumerate((1, 2, 3, 5, 8, 12, 16, 20, 25, 30)):
        path = os.path.join(work, f"doc{i + 1:02d}.docx")
        write_docx(path, i + 1, sections)
        files.append(path)
    text = os.path.join(work, "notes.txt")
    Path(text).write_text("\n\n".join(sentence(i, 40) for i in range(60)) + "\n", encoding="utf-8")
    rtf = os.path.join(work, "letter.rtf")
    Path(rtf).write_text("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs22 "
                         + "\\par ".join(sentence(i, 35) for i in range(40)) + "\\par}", encoding="ascii")
    return files + [text, rtf]


def timed(argv):
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError(f"{Path(argv[0]).name} failed ({done.returncode}): {done.stderr.strip()[:200]}")
    return seconds


def pages(pdf):
    done = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in done.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def record_version(office, profile):
    """Records the installed version in a profile's settings, as LibreOffice's window does."""
    done = subprocess.run([office, "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    words = done.stdout.split()
    if len(words) < 2 or words[1].count(".") < 1:
        sys.exit(f"docforge_compare: cannot read the version of {office}: {done.stdout.strip()!r}")
    version = ".".join(words[1].split(".")[:2])
    settings = Path(profile) / "user" / "registrymodifications.xcu"
    text = settings.read_text(encoding="utf-8")
    item = ('<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" '
            f'oor:op="fuse"><value>{version}</value></prop></item>')
    if item not in text:
        settings.write_text(text.replace("</oor:items>", item + "\n</oor:items>"), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--convert", help="the docforge-convert program (default: build*/bin/docforge-convert)")
    parser.add_argument("--runs", type=int, default=3, help="runs of each tool per file (default 3)")
    parser.add_argument("--keep", help="write the generated documents and PDFs to this folder")
    parser.add_argument("--peer-profile", choices=("desktop", "headless"), default="desktop",
                        help="what LibreOffice's own profile has seen (default desktop, see above)")
    parser.add_argument("files", nargs="*", help="documents to convert (default: generated ones)")
    args = parser.parse_args()

    convert = args.convert or find_convert()
    if not convert:
        sys.exit("docforge_compare: no docforge-convert found; build it first")
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        sys.exit("docforge_compare: soffice is missing (package libreoffice, installed by tools/setup.sh)")
    if not shutil.which("pdfinfo"):
        sys.exit("docforge_compare: pdfinfo is missing (package poppler-utils)")

    with tempfile.TemporaryDirectory(prefix="docforge-compare-") as scratch:
        work = args.keep or scratch
        os.makedirs(work, exist_ok=True)
        files = [str(Path(f).resolve()) for f in args.files] or make_documents(work)
        peer_profile = os.path.join(scratch, "peer-profile")
        peer_out = os.path.join(work, "peer")
        os.makedirs(peer_out, exist_ok=True)

        def ours(source):
            return timed([convert, source, os.path.join(work, Path(source).stem + ".docforge.pdf")])

        def peer(source):
            return timed([office, f"-env:UserInstallation=file://{peer_profile}", "--headless",
                          "--norestore", "--convert-to", "pdf", "--outdir", peer_out, source])

        first = ours(files[0])
        peer_first = peer(files[0])
        if args.peer_profile == "desktop":
            record_version(office, peer_profile)
        print(f"first conversion (untimed warm-up): docforge {first:.2f} s, soffice {peer_first:.2f} s; "
              f"soffice on a {args.peer_profile} profile")
        print(f"{'file':<16} {'docforge s':>11} {'soffice s':>10} {'ratio':>7} {'pages':>7} {'peer pages':>11}")
        totals = {}
        same_pages = 0
        for source in files:
            name = Path(source).name
            a, b = [], []
            try:
                for _ in range(args.runs):
                    a.append(ours(source))
                    b.append(peer(source))
            except (RuntimeError, subprocess.TimeoutExpired) as error:
                print(f"{name:<16} failed: {error}")
                continue
            ma, mb = statistics.median(a), statistics.median(b)
            kind = Path(source).suffix.lower().lstrip(".")
            ta, tb, n = totals.get(kind, (0.0, 0.0, 0))
            totals[kind] = (ta + ma, tb + mb, n + 1)
            ours_pages = pages(os.path.join(work, Path(source).stem + ".docforge.pdf"))
            peer_pages = pages(os.path.join(peer_out, Path(source).stem + ".pdf"))
            same_pages += ours_pages == peer_pages
            print(f"{name:<16} {ma:>11.3f} {mb:>10.3f} {ma / mb:>7.2f} {ours_pages:>7} {peer_pages:>11}")
        all_a = sum(t[0] for t in totals.values())
        all_b = sum(t[1] for t in totals.values())
        for kind, (ta, tb, n) in sorted(totals.items()):
            print(f"total .{kind} ({n}): {ta:.2f} s against {tb:.2f} s, {ta / tb:.2f}x")
        if all_b > 0:
            verdict = "within" if all_a / all_b <= TARGET else "above"
            print(f"all files: {all_a / all_b:.2f}x ({verdict} the {TARGET}x target); "
                  f"pages equal on {same_pages} of {sum(t[2] for t in totals.values())}")


if __name__ == "__main__":
    main()
