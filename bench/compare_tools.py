#!/usr/bin/env python3
"""Times pdfprobe against outside tools on a folder of PDF files and prints a table.

  bench/compare_tools.py [--probe PATH] [--corpus DIR] [--dpi N] [--max-pages N]
                         [--timeout SECONDS] [--limit N]

Tasks, each run over every file:
  render first page   pdfprobe render     vs  mutool draw
  render all pages    pdfprobe render     vs  mutool draw (one call per page for both,
                                              so both pay the same start-up cost)
  open + full save    pdfprobe save       vs  mutool clean, qpdf
  text of all pages   pdfprobe text       vs  pdftotext

A run that fails or times out counts as a failure and its time is left out of
the total. Tools that are not installed are listed as missing. This is a bench:
it measures, it never judges.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def find_probe():
    for build in sorted(ROOT.glob("build*")):
        for candidate in (build / "bin" / "pdfprobe", build / "bench" / "probe" / "pdfprobe"):
            if candidate.is_file() and os.access(candidate, os.X_OK):
                return str(candidate)
    return None


def find_corpus():
    env = os.environ.get("FOLIVANE_CORPUS_DIR")
    if env and Path(env).is_dir():
        return env
    shared = ROOT.parent / "shared" / "corpus"
    return str(shared) if shared.is_dir() else None


class Tally:
    def __init__(self):
        self.ok = 0
        self.failed = 0
        self.seconds = 0.0


def run(argv, timeout):
    """Seconds the command took, or None when it failed."""
    start = time.perf_counter()
    try:
        done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    except (subprocess.TimeoutExpired, OSError):
        return None
    elapsed = time.perf_counter() - start
    return elapsed if done.returncode == 0 else None


def run_all(commands, timeout):
    """Total seconds of a list of commands, None when any of them failed."""
    total = 0.0
    for argv in commands:
        seconds = run(argv, timeout)
        if seconds is None:
            return None
        total += seconds
    return total


def page_count(probe, pdf):
    try:
        out = subprocess.run([probe, "info", pdf], capture_output=True, text=True, timeout=60).stdout
    except (subprocess.TimeoutExpired, OSError):
        return 0
    for line in out.splitlines():
        if line.startswith("pages: "):
            return int(line[7:])
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--probe", default=find_probe())
    parser.add_argument("--corpus", default=find_corpus())
    parser.add_argument("--dpi", type=int, default=72)
    parser.add_argument("--max-pages", type=int, default=20, help="pages per file for the all-pages tasks")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--limit", type=int, default=0, help="only the first N files (0: all)")
    args = parser.parse_args()
    if not args.probe:
        sys.exit("compare_tools: no pdfprobe found; build it or pass --probe")
    if not args.corpus:
        sys.exit("compare_tools: no corpus found; pass --corpus")

    files = sorted(str(p) for p in Path(args.corpus).rglob("*.pdf"))
    if args.limit:
        files = files[: args.limit]
    tools = {name: shutil.which(name) is not None for name in ("mutool", "qpdf", "pdftotext")}
    dpi = str(args.dpi)

    # (task, tool) -> commands for one file, given the file, its page count and a scratch folder.
    tasks = [
        ("render first page", "pdfprobe", None, lambda f, n, d: [[args.probe, "render", f, "1", dpi, d + "/p.png"]]),
        ("render first page", "mutool draw", "mutool",
         lambda f, n, d: [["mutool", "draw", "-q", "-r", dpi, "-o", d + "/m.png", f, "1"]]),
        ("render all pages", "pdfprobe", None,
         lambda f, n, d: [[args.probe, "render", f, str(p), dpi, d + "/p.png"] for p in range(1, n + 1)]),
        ("render all pages", "mutool draw", "mutool",
         lambda f, n, d: [["mutool", "draw", "-q", "-r", dpi, "-o", d + "/m.png", f, str(p)] for p in range(1, n + 1)]),
        ("open + full save", "pdfprobe", None, lambda f, n, d: [[args.probe, "save", f, d + "/p.pdf"]]),
        ("open + full save", "mutool clean", "mutool", lambda f, n, d: [["mutool", "clean", f, d + "/m.pdf"]]),
        ("open + full save", "qpdf", "qpdf", lambda f, n, d: [["qpdf", f, d + "/q.pdf"]]),
        ("text of all pages", "pdfprobe", None,
         lambda f, n, d: [[args.probe, "text", f, str(p)] for p in range(1, n + 1)]),
        ("text of all pages", "pdftotext", "pdftotext",
         lambda f, n, d: [["pdftotext", "-q", "-l", str(n), f, d + "/t.txt"]]),
    ]
    tallies = {(task, tool): Tally() for task, tool, _, _ in tasks}

    with tempfile.TemporaryDirectory(prefix="compare_tools.") as scratch:
        for index, pdf in enumerate(files, 1):
            print(f"\r[{index}/{len(files)}] {Path(pdf).name[:60]:60}", end="", file=sys.stderr, flush=True)
            pages = min(page_count(args.probe, pdf), args.max_pages)
            for task, tool, needs, make in tasks:
                if needs and not tools[needs]:
                    continue
                tally = tallies[(task, tool)]
                if pages < 1 and tool == "pdfprobe":
                    tally.failed += 1  # it cannot be opened; the peers still try page 1
                    continue
                seconds = run_all(make(pdf, max(pages, 1), scratch), args.timeout)
                if seconds is None:
                    tally.failed += 1
                else:
                    tally.ok += 1
                    tally.seconds += seconds
        print(file=sys.stderr)

    print(f"{len(files)} files from {args.corpus}, {args.dpi} dpi, at most {args.max_pages} pages per file")
    header = f"{'task':<20} {'tool':<14} {'ok':>5} {'failed':>7} {'seconds':>9} {'ms/file':>9}"
    print(header)
    print("-" * len(header))
    for task, tool, needs, _ in tasks:
        if needs and not tools[needs]:
            print(f"{task:<20} {tool:<14} {'(missing)':>5}")
            continue
        t = tallies[(task, tool)]
        per_file = 1000 * t.seconds / t.ok if t.ok else 0
        print(f"{task:<20} {tool:<14} {t.ok:>5} {t.failed:>7} {t.seconds:>9.2f} {per_file:>9.1f}")


if __name__ == "__main__":
    main()
