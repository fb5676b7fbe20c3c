#!/usr/bin/env python3
"""Finds the heaviest pages of a folder of PDF files and builds a document of them.

  bench/heavy_pages.py [--corpus DIR] [--count N] [--dpi N] [--out FILE.pdf]
                       [--slowest-files FILE.txt]

Every page of every unencrypted file is drawn once with `mutool draw -s t` (one
process per file, its own per-page times); the N slowest pages are put together,
slowest first, with `qpdf --empty --pages` into --out (default: heavy50.pdf in the
current folder). --slowest-files writes the slowest third of the files (by the
sum of their page times), one path a line, for profiling. This is a bench
helper: it measures, it never judges.
"""

import argparse
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def find_corpus():
    env = os.environ.get("FOLIVANE_CORPUS_DIR")
    if env and Path(env).is_dir():
        return env
    # The checkout sits beside shared/, or one level further down (a worktree).
    for base in (ROOT.parent, ROOT.parent.parent):
        shared = base / "shared" / "corpus" / "pdfjs"
        if shared.is_dir():
            return str(shared)
    return None


def page_times(pdf, dpi, timeout):
    """{page number: milliseconds} as mutool reports them; empty when it fails."""
    argv = ["mutool", "draw", "-q", "-s", "t", "-r", str(dpi), "-F", "ppm", "-o", "/dev/null", pdf]
    try:
        done = subprocess.run(argv, capture_output=True, text=True, errors="replace", timeout=timeout)
    except subprocess.TimeoutExpired:
        return {}
    if done.returncode != 0:
        return {}
    # "page FILE N 12ms", except that the page's warnings land inside the line:
    # then its time ends the first line after them that ends in "ms".
    times = {}
    lines = (done.stdout + done.stderr).splitlines()
    for i, line in enumerate(lines):
        head = re.match(r"^page .* ([0-9]+)(?: ([0-9]+)ms)?$", line) or \
            re.match(r"^page .* ([0-9]+)()(?=warning: |error: )", line)
        if not head:
            continue
        ms = head.group(2) or None
        for later in lines[i + 1:] if ms is None else []:
            if later.startswith("page "):
                break
            tail = re.search(r"(?:^| )([0-9]+)ms$", later)
            if tail:
                ms = tail.group(1)
                break
        if ms is not None:
            times[int(head.group(1))] = int(ms)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", default=find_corpus())
    parser.add_argument("--count", type=int, default=50)
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--out", default="heavy50.pdf")
    parser.add_argument("--slowest-files", default="")
    args = parser.parse_args()
    if not args.corpus:
        sys.exit("heavy_pages: no corpus found; pass --corpus")

    pages = []  # (ms, file, page)
    per_file = []  # (ms, file)
    files = sorted(str(p) for p in Path(args.corpus).rglob("*.pdf"))
    for index, pdf in enumerate(files, 1):
        print(f"\r[{index}/{len(files)}] {Path(pdf).name[:60]:60}", end="", file=sys.stderr, flush=True)
        # 2: not encrypted (qpdf answers 0 for encrypted files).
        if subprocess.run(["qpdf", "--is-encrypted", pdf], capture_output=True).returncode != 2:
            continue
        # Files qpdf reads but cannot copy pages from (damaged past its repair) cannot go in.
        check = subprocess.run(["qpdf", "--warning-exit-0", "--empty", "--pages", pdf, "--", "/dev/null"],
                               capture_output=True)
        if check.returncode != 0:
            continue
        times = page_times(pdf, args.dpi, args.timeout)
        if not times:
            continue
        per_file.append((sum(times.values()), pdf))
        pages += [(ms, pdf, number) for number, ms in times.items()]
    print(file=sys.stderr)

    if args.slowest_files:
        per_file.sort(reverse=True)
        third = per_file[: max(1, len(per_file) // 3)]
        Path(args.slowest_files).write_text("".join(f + "\n" for _, f in third))
        print(f"{len(third)} slowest files ({sum(ms for ms, _ in third)} ms of mutool) -> {args.slowest_files}")

    pages.sort(key=lambda p: (-p[0], p[1], p[2]))
    chosen = pages[: args.count]
    argv = ["qpdf", "--empty", "--warning-exit-0", "--pages"]
    for _, pdf, number in chosen:
        argv += [pdf, str(number)]
    argv += ["--", args.out]
    done = subprocess.run(argv, capture_output=True, text=True, errors="replace")
    if done.returncode != 0:
        sys.exit("heavy_pages: qpdf could not build the document: " + done.stderr.strip())
    total = sum(ms for ms, _, _ in chosen)
    print(f"{len(chosen)} pages ({total} ms of mutool at {args.dpi} dpi) -> {args.out}")
    for ms, pdf, number in chosen:
        print(f"{ms:>7} ms  {Path(pdf).name} page {number}")


if __name__ == "__main__":
    main()
