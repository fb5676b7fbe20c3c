#!/usr/bin/env python3
"""Pages-panel thumbnails of a 500-page document against mutool draw, in one run.

Builds a 500-page document from the corpus pages (qpdf, as compare_tools.py does), then
times, with peak resident memory:
  pdfprobe-viewer viewer-thumbs-pool FILE      every thumbnail through the panel's worker
                                               pool (one worker per hardware thread less one)
  pdfprobe-viewer viewer-thumbs-pool FILE      the same with one worker
    --threads 1
  mutool draw -w W -h H                        every page fitted into the largest thumbnail's
                                               box, the size the pool drew them at
Wall times include each process's start and the document's opening. This is a bench:
it measures, it never judges.

  python3 bench/thumbs_compare.py [--probe build/bin/pdfprobe-viewer] [--pages 500]
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import compare_tools  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    probe = compare_tools.find_probe()
    parser.add_argument("--probe", default=probe and compare_tools.sibling(probe, "pdfprobe-viewer"))
    parser.add_argument("--corpus", default=compare_tools.find_corpus())
    parser.add_argument("--pages", type=int, default=500)
    parser.add_argument("--timeout", type=int, default=600)
    args = parser.parse_args()
    if not args.probe:
        sys.exit("pdfprobe-viewer not found: build first (make build)")
    if not args.corpus:
        sys.exit("corpus not found (FOLIVANE_CORPUS_DIR)")
    for tool in ("qpdf", "mutool"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (tools/setup.sh installs it)")
    files = sorted(str(p) for p in Path(args.corpus).rglob("*.pdf"))
    with tempfile.TemporaryDirectory() as scratch:
        path = compare_tools.build_document(files, args.pages, f"{scratch}/doc{args.pages}.pdf", args.timeout, True)
        if not path:
            sys.exit("qpdf could not make the document")
        rows = []
        box = None
        for title, argv in (("pdfprobe-viewer pool", [args.probe, "viewer-thumbs-pool", path]),
                            ("pdfprobe-viewer 1 worker", [args.probe, "viewer-thumbs-pool", path, "--threads", "1"])):
            result = compare_tools.run_measured(argv, args.timeout)
            if result is None:
                rows.append((title, None, None, ""))
                continue
            found = re.search(r"^box: ([0-9]+) x ([0-9]+)", result[2], re.M)
            threads = re.search(r"^threads: ([0-9]+)", result[2], re.M)
            if found:
                box = (int(found.group(1)), int(found.group(2)))
            rows.append((title, result[0], result[1], f"{threads.group(1)} threads" if threads else ""))
        if box is None:
            sys.exit("pdfprobe-viewer failed; no thumbnail size to give mutool")
        peer = ["mutool", "draw", "-q", "-w", str(box[0]), "-h", str(box[1]), "-F", "ppm", "-o", "/dev/null", path]
        result = compare_tools.run_measured(peer, args.timeout)
        rows.append(("mutool draw", result[0] if result else None, result[1] if result else None, ""))
    print(f"thumbnails of {args.pages} pages, box {box[0]} x {box[1]} pixels")
    print(f"{'tool':<20} {'seconds':>9} {'peak MB':>9}  note")
    for title, seconds, peak, note in rows:
        if seconds is None:
            print(f"{title:<20} {'failed':>9}")
        else:
            print(f"{title:<20} {seconds:>9.2f} {peak / 1024:>9.1f}  {note}")
    peer_seconds = rows[-1][1]
    if peer_seconds:
        for title, seconds, _, _ in rows[:-1]:
            if seconds:
                print(f"ratio {title} / mutool draw: {seconds / peer_seconds:.2f}x")


if __name__ == "__main__":
    main()
