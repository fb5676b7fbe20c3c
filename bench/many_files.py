#!/usr/bin/env python3
"""Writes documents made of many different small files, as merged reports and binders are.

  bench/many_files.py binders --files N --pages P --out-dir DIR [--corpus DIR ...] [--also DIR ...]
                       [--max-bytes B] [--max-pages N] [--every-other FILE ...]
  bench/many_files.py document --pages P --out FILE.pdf [--corpus DIR ...]

The small files are the unencrypted ones of the corpus (shared/corpus/pdfjs, or
FOLIVANE_CORPUS_DIR) and of the real problem files (shared/cases: scans, CJK
fonts, forms, a page of many links) that qpdf reads; --corpus, given once or
more, names the folders in their place. Each output is put together with
`qpdf --empty --pages` from whole files taken in turn until it has at least P
pages; every file it takes is its own copy (a path of its own), so that each
brings its own fonts, images and resources even when the corpus comes round
again, as happens when the same report is bound twice.

`binders` writes N such files into DIR (binder01.pdf, ...), each starting at a
different place of the corpus: the inputs of a combine of many files. `--also`
adds the files of another folder (shared/cases, say) to the corpus,
`--max-bytes` and `--max-pages` leave out larger files, and `--every-other`
(once or more) puts FILE into the odd binders (binder01, binder03, ...) before
their other files: a file with something the combine treats apart, in half of
the inputs.
`document` writes one document of P pages: the many-file document paged
through in the window, from the files `mutool draw` draws whole (it stops at
a page it cannot draw), so that it can be drawn for comparison.

This is a bench helper: it writes inputs, it never judges. The outputs are
large and never committed.
"""

import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(Path(__file__).resolve().parent))
from heavy_pages import find_corpus  # noqa: E402


def drawable(pdf):
    """Whether `mutool draw` gets through every page (it stops a whole run at a page it cannot draw)."""
    try:
        done = subprocess.run(["mutool", "draw", "-q", "-w", "96", "-F", "pgm", "-o", "/dev/null", pdf],
                              capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return False
    return done.returncode == 0


def find_cases():
    """shared/cases beside the checkout (or one level further down), or None."""
    for base in (ROOT.parent, ROOT.parent.parent):
        cases = base / "shared" / "cases"
        if cases.is_dir():
            return str(cases)
    return None


def usable_files(folders, drawn, max_bytes=None, max_pages=None):
    """[(path, pages)] of the files of the folders that qpdf reads and that are not encrypted,
    by name (with `drawn`, only those mutool draws; with the limits, only files up to that
    size and page count)."""
    found = []
    paths = sorted({str(p) for folder in folders for p in Path(folder).rglob("*.pdf")})
    for pdf in paths:
        if max_bytes and Path(pdf).stat().st_size > max_bytes:
            continue
        # 2: not encrypted (0 for encrypted files, other codes when unreadable).
        if subprocess.run(["qpdf", "--is-encrypted", pdf], capture_output=True).returncode != 2:
            continue
        done = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True, errors="replace")
        if done.returncode not in (0, 3):
            continue
        try:
            pages = int(done.stdout.strip())
        except ValueError:
            continue
        # qpdf has to copy its pages too (some damaged files it reads, but cannot copy from).
        check = subprocess.run(["qpdf", "--warning-exit-0", "--empty", "--pages", pdf, "--", "/dev/null"],
                               capture_output=True)
        if max_pages and pages > max_pages:
            continue
        if pages > 0 and check.returncode == 0 and (not drawn or drawable(pdf)):
            found.append((pdf, pages))
    return found


def write_merged(files, start, pages, out, links, first=()):
    """Merges whole files from `start` on (round the list) until `pages` pages, after
    the files of `first` ([(path, pages)]); the page count."""
    argv = ["qpdf", "--empty", "--warning-exit-0", "--pages"]
    total = 0
    k = start
    for pdf, count in first:
        argv.append(pdf)
        total += count
    while total < pages:
        pdf, count = files[k % len(files)]
        # A path of its own for every use, so qpdf copies the file's objects again.
        link = links / f"{len(list(links.iterdir())):06d}.pdf"
        link.symlink_to(Path(pdf).resolve())
        argv.append(str(link))
        total += count
        k += 1
    argv += ["--", str(out)]
    done = subprocess.run(argv, capture_output=True, text=True, errors="replace")
    if done.returncode != 0:
        sys.exit(f"many_files: qpdf could not write {out}: {done.stderr.strip()[-400:]}")
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=("binders", "document"))
    parser.add_argument("--corpus", action="append",
                        help="a folder of files to merge (again for more); default: the corpus and the cases")
    parser.add_argument("--files", type=int, default=50)
    parser.add_argument("--pages", type=int, default=200)
    parser.add_argument("--out-dir", default="binders")
    parser.add_argument("--out", default="many-files.pdf")
    parser.add_argument("--also", action="append", default=[], help="another folder of files to take from")
    parser.add_argument("--max-bytes", type=int, help="leave out files larger than this")
    parser.add_argument("--max-pages", type=int, help="leave out files of more pages")
    parser.add_argument("--every-other", action="append", default=[], help="a file put first into the odd binders")
    args = parser.parse_args()
    folders = args.corpus or [f for f in (find_corpus(), find_cases()) if f]
    if not folders:
        sys.exit("many_files: no corpus found; pass --corpus")
    files = usable_files(folders + args.also, args.what == "document", args.max_bytes, args.max_pages)
    extra = []
    for pdf in args.every_other:
        done = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True)
        if done.returncode not in (0, 3):
            sys.exit(f"many_files: qpdf cannot read {pdf}")
        extra.append((pdf, int(done.stdout.strip())))
    if not files:
        sys.exit("many_files: the corpus has no file qpdf can merge")
    with tempfile.TemporaryDirectory() as scratch:
        links = Path(scratch)
        if args.what == "document":
            total = write_merged(files, 0, args.pages, Path(args.out), links)
            print(f"{total} pages from {len(list(links.iterdir()))} files -> {args.out}")
            return
        out_dir = Path(args.out_dir)
        out_dir.mkdir(parents=True, exist_ok=True)
        grand = 0
        for n in range(args.files):
            # Each binder starts elsewhere in the corpus (a prime step, so the starts spread).
            out = out_dir / f"binder{n + 1:02d}.pdf"
            first = extra if n % 2 == 0 else []
            grand += write_merged(files, (n * 37) % len(files), args.pages, out, links, first)
        size = sum(p.stat().st_size for p in out_dir.glob("binder*.pdf"))
        print(f"{args.files} files, {grand} pages, {size / 1e6:.0f} MB -> {out_dir}")


if __name__ == "__main__":
    main()
