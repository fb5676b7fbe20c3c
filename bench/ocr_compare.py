#!/usr/bin/env python3
"""Times the OCR adapter against the tesseract command line on the same page
images, and compares the size of the searchable PDFs both write.

  bench/ocr_compare.py [--probe PATH] [--runs N] [--dpi N] [--source PDF ...]
                       [--pages N] [--kinds grey|bilevel|both] [--contents-page]
                       [IMAGE ...]

Without images, the first --pages pages of each --source PDF (default
samples/welcome.pdf) are drawn at --dpi (300) with pdftoppm, as 8-bit grey
and/or 1-bit bilevel PNG files (--kinds). --contents-page adds a contents page
made here (numbered section titles, dot leaders and page numbers in
Times-Roman), a page that reads poorly and so is looked at for its
orientation. Each image goes, in turns, through

  ocrprobe IMAGE OUT.txt      the adapter: GetOCRFuncs, InitOCREngine and
                              ExportOCRDocument to plain text through the table
  tesseract IMAGE OUTBASE     the command line, writing OUTBASE.txt

--runs times each (alternating, so both see the same machine load), and the
median of each is compared, both in elapsed time and in processor time (user
and system, every thread). Both start their engine once per image, as a caller
converting one file would. The word agreement of the two texts is printed as
a check that both did the same work.

Then each writes a searchable PDF once (`ocrprobe --format 3`, `tesseract
IMAGE OUTBASE pdf`): the size ratio (adapter / command line) is printed beside
the time ratio, and the share of the command line's words that pdftotext finds
in the adapter's PDF. A bench measures; it never fails on speed or size.
"""

import argparse
import os
import re
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TARGET = 1.05
SIZE_TARGET = 1.0


def find_probe():
    for build in sorted(ROOT.glob("build*")):
        candidate = build / "bin" / "ocrprobe"
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    return None


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(argv):
    """Elapsed and processor seconds of one run."""
    cpu = children_cpu()
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed ({done.returncode}): {done.stderr.strip()}")
    return seconds, children_cpu() - cpu


def pdf_words(path):
    done = subprocess.run(["pdftotext", "-q", path, "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return done.stdout.decode("utf-8", errors="replace").split() if done.returncode == 0 else []


def write_png(path, width, height, depth, rows):
    """A grey PNG (depth 1 or 8) of the packed rows, without other chunks."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, 0, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def pnm_to_png(pnm, png, dpi):
    """Converts pdftoppm's raw PGM (P5) or PBM (P4) page to a PNG with its resolution."""
    data = Path(pnm).read_bytes()
    # pdftoppm writes no comments: magic, width, height, for PGM the largest
    # value, then one white space before the samples.
    header = re.match(rb"P4\s+(\d+)\s+(\d+)\s|P5\s+(\d+)\s+(\d+)\s+255\s", data)
    if not header:
        raise ValueError(f"{pnm}: not a binary PBM or 8-bit PGM page")
    fields = [data[:2]] + [int(v) for v in header.groups() if v]
    at = header.end()
    width, height = fields[1], fields[2]
    if fields[0] == b"P4":
        stride = (width + 7) // 8
        # PBM marks black with 1, a grey PNG white.
        rows = [bytes(b ^ 0xFF for b in data[at + y * stride: at + (y + 1) * stride]) for y in range(height)]
        write_png(png, width, height, 1, rows)
    else:
        rows = [data[at + y * width: at + (y + 1) * width] for y in range(height)]
        write_png(png, width, height, 8, rows)
    # The resolution: a pHYs chunk before IDAT.
    body = Path(png).read_bytes()
    ppm = round(dpi / 0.0254)
    phys = b"pHYs" + struct.pack(">IIB", ppm, ppm, 1)
    chunk = struct.pack(">I", 9) + phys + struct.pack(">I", zlib.crc32(phys) & 0xFFFFFFFF)
    idat = body.index(b"IDAT") - 4
    Path(png).write_bytes(body[:idat] + chunk + body[idat:])


def make_pages(sources, pages, kinds, dpi, work):
    images = []
    for source in sources:
        stem = Path(source).stem
        for kind in kinds:
            flag = "-gray" if kind == "grey" else "-mono"
            prefix = os.path.join(work, f"{kind[0]}-{stem}")
            subprocess.run(["pdftoppm", "-r", str(dpi), flag, "-l", str(pages), source, prefix], check=True)
            for pnm in sorted(Path(work).glob(f"{kind[0]}-{stem}-*.p[gb]m")):
                png = pnm.with_suffix(".png")
                pnm_to_png(pnm, png, dpi)
                pnm.unlink()
                images.append(str(png))
    return images


def write_contents_pdf(path):
    """A one-page PDF: a contents list of section numbers, titles, dot leaders
    and page numbers."""
    titles = ["Introduction", "Getting started", "Opening documents", "Reading and zooming",
              "Bookmarks and thumbnails", "Comments", "Highlighting text", "Sticky notes",
              "Drawing tools", "Forms", "Filling in fields", "Saving forms", "Pages",
              "Inserting pages", "Extracting pages", "Rotating pages", "Printing", "Security",
              "Passwords", "Certificates", "Index"]
    lines = ["/F1 18 Tf 1 0 0 1 72 740 Tm (Contents) Tj"]
    page, y = 1, 700
    for i, title in enumerate(titles):
        page += i % 3 + 2
        label = f"{i + 1}  {title}"
        lines.append(f"/F1 11 Tf 1 0 0 1 72 {y} Tm ({label} {'.' * (70 - len(label))} {page}) Tj")
        y -= 28
    content = "BT\n" + "\n".join(lines) + "\nET\n"
    objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >>"
               " /Contents 5 0 R >>",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
               f"<< /Length {len(content)} >>\nstream\n{content}endstream"]
    out, offsets = b"%PDF-1.4\n", []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n{body}\nendobj\n".encode()
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    out += b"".join(f"{offset:010d} 00000 n \n".encode() for offset in offsets)
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    Path(path).write_bytes(out)


KINDS = ("grey", "bilevel")


def parse_kinds(text):
    """The page kinds --kinds names: grey, bilevel, both, or a comma list of
    grey and bilevel; each kind once, in the order given."""
    kinds = []
    for part in (k.strip() for k in text.split(",")):
        if not part:
            continue
        if part not in KINDS + ("both",):
            raise argparse.ArgumentTypeError("--kinds takes grey, bilevel or both")
        for kind in KINDS if part == "both" else (part,):
            if kind not in kinds:
                kinds.append(kind)
    if not kinds:
        raise argparse.ArgumentTypeError("--kinds takes grey, bilevel or both")
    return kinds


def words(path):
    try:
        return Path(path).read_text(encoding="utf-8", errors="replace").split()
    except OSError:
        return []


def agreement(a, b):
    """Share of the words of b found in a (each word of a counts once)."""
    if not b:
        return 0.0
    pool = {}
    for w in a:
        pool[w] = pool.get(w, 0) + 1
    found = 0
    for w in b:
        if pool.get(w, 0) > 0:
            pool[w] -= 1
            found += 1
    return found / len(b)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--probe", help="the ocrprobe program (default: build*/bin/ocrprobe)")
    parser.add_argument("--runs", type=int, default=5, help="runs of each tool per image (default 5)")
    parser.add_argument("--dpi", type=int, default=300, help="resolution of the drawn pages (default 300)")
    parser.add_argument("--source", action="append", help="a PDF whose pages are drawn (default samples/welcome.pdf)")
    parser.add_argument("--pages", type=int, default=1000, help="pages drawn of each source (default all)")
    parser.add_argument("--kinds", type=parse_kinds, default=["grey"],
                        help="page images drawn: grey, bilevel or both (default grey)")
    parser.add_argument("--contents-page", action="store_true",
                        help="also draw a contents page of dot leaders and page numbers made here")
    parser.add_argument("images", nargs="*", help="page images (default: pages drawn from the sources)")
    args = parser.parse_args()

    probe = args.probe or find_probe()
    if not probe:
        sys.exit("ocr_compare: no ocrprobe found; run `make build` first")
    if not shutil.which("tesseract"):
        sys.exit("ocr_compare: tesseract is missing (package tesseract-ocr, installed by tools/setup.sh)")
    if not shutil.which("pdftotext") or not shutil.which("pdftoppm"):
        sys.exit("ocr_compare: pdftotext or pdftoppm is missing (package poppler-utils)")
    kinds = args.kinds

    with tempfile.TemporaryDirectory(prefix="ocr-compare-") as work:
        images = [str(Path(i).resolve()) for i in args.images]
        if not images:
            sources = args.source or [str(ROOT / "samples" / "welcome.pdf")]
            if args.contents_page:
                write_contents_pdf(os.path.join(work, "contents.pdf"))
                sources = sources + [os.path.join(work, "contents.pdf")]
            images = make_pages(sources, args.pages, kinds, args.dpi, work)

        print(f"{'image':<28} {'adapter s':>10} {'tesseract s':>12} {'ratio':>7} {'cpu':>6} {'agree':>7}"
              f" {'adapter KB':>11} {'tesseract KB':>13} {'size':>6} {'found':>6}")
        total_adapter = total_cli = 0.0
        cpu_adapter = cpu_cli = 0.0
        size_adapter = size_cli = 0
        for image in images:
            name = Path(image).name[:28]
            out_probe = os.path.join(work, "probe.txt")
            out_cli = os.path.join(work, "cli")
            pdf_probe = os.path.join(work, "probe.pdf")
            adapter_times, cli_times, adapter_cpu, cli_cpu = [], [], [], []
            try:
                for _ in range(args.runs):
                    seconds, cpu = timed([probe, image, out_probe])
                    adapter_times.append(seconds)
                    adapter_cpu.append(cpu)
                    seconds, cpu = timed(["tesseract", image, out_cli])
                    cli_times.append(seconds)
                    cli_cpu.append(cpu)
                timed([probe, "--format", "3", image, pdf_probe])
                timed(["tesseract", image, out_cli, "pdf"])
            except RuntimeError as error:
                print(f"{name:<28} failed: {error}")
                continue
            adapter, cli = statistics.median(adapter_times), statistics.median(cli_times)
            total_adapter += adapter
            total_cli += cli
            cpu_ratio = statistics.median(adapter_cpu) / max(1e-9, statistics.median(cli_cpu))
            cpu_adapter += statistics.median(adapter_cpu)
            cpu_cli += statistics.median(cli_cpu)
            agree = agreement(words(out_probe), words(out_cli + ".txt"))
            bytes_adapter, bytes_cli = os.path.getsize(pdf_probe), os.path.getsize(out_cli + ".pdf")
            size_adapter += bytes_adapter
            size_cli += bytes_cli
            found = agreement(pdf_words(pdf_probe), pdf_words(out_cli + ".pdf"))
            print(f"{name:<28} {adapter:>10.3f} {cli:>12.3f} {adapter / cli:>7.2f} {cpu_ratio:>6.2f} {agree:>7.2f}"
                  f" {bytes_adapter / 1024:>11.1f} {bytes_cli / 1024:>13.1f} {bytes_adapter / bytes_cli:>6.2f}"
                  f" {found:>6.2f}")
        if total_cli > 0:
            ratio = total_adapter / total_cli
            size = size_adapter / size_cli
            cpu = cpu_adapter / max(1e-9, cpu_cli)
            print(f"{'total (medians)':<28} {total_adapter:>10.3f} {total_cli:>12.3f} {ratio:>7.2f} {cpu:>6.2f} {'':>7}"
                  f" {size_adapter / 1024:>11.1f} {size_cli / 1024:>13.1f} {size:>6.2f}")
            verdict = "within" if ratio <= TARGET else "above"
            print(f"adapter time is {ratio:.2f} x the command line's ({verdict} the {TARGET} x target);"
                  f" processor time {cpu:.2f} x")
            verdict = "within" if size <= SIZE_TARGET else "above"
            print(f"adapter searchable PDFs are {size:.2f} x the command line's in size"
                  f" ({verdict} the {SIZE_TARGET} x target)")


if __name__ == "__main__":
    main()
