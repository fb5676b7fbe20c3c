#!/usr/bin/env python3
"""Times the OCR adapter against the tesseract command line on the same page images.

  bench/ocr_compare.py [--probe PATH] [--runs N] [--dpi N] [IMAGE ...]

Without images, the pages of samples/welcome.pdf are drawn at --dpi (300) with
pdftoppm. Each image goes, in turns, through

  ocrprobe IMAGE OUT.txt      the adapter: GetOCRFuncs, InitOCREngine and
                              ExportOCRDocument to plain text through the table
  tesseract IMAGE OUTBASE     the command line, writing OUTBASE.txt

--runs times each (alternating, so both see the same machine load), and the
median of each is compared. Both start their engine once per image, as a caller
converting one file would. The word agreement of the two texts is printed as
a check that both did the same work. A bench measures; it never fails on speed.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TARGET = 1.2


def find_probe():
    for build in sorted(ROOT.glob("build*")):
        candidate = build / "bin" / "ocrprobe"
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    return None


def timed(argv):
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed ({done.returncode}): {done.stderr.strip()}")
    return seconds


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
    parser.add_argument("--dpi", type=int, default=300, help="resolution of the sample pages (default 300)")
    parser.add_argument("images", nargs="*", help="page images (default: the pages of samples/welcome.pdf)")
    args = parser.parse_args()

    probe = args.probe or find_probe()
    if not probe:
        sys.exit("ocr_compare: no ocrprobe found; run `make build` first")
    if not shutil.which("tesseract"):
        sys.exit("ocr_compare: tesseract is missing (package tesseract-ocr, installed by tools/setup.sh)")

    with tempfile.TemporaryDirectory(prefix="ocr-compare-") as work:
        images = [str(Path(i).resolve()) for i in args.images]
        if not images:
            if not shutil.which("pdftoppm"):
                sys.exit("ocr_compare: pdftoppm is missing (package poppler-utils)")
            subprocess.run(["pdftoppm", "-r", str(args.dpi), "-png", str(ROOT / "samples" / "welcome.pdf"),
                            os.path.join(work, "page")], check=True)
            images = sorted(str(p) for p in Path(work).glob("page-*.png"))

        print(f"{'image':<28} {'adapter s':>10} {'tesseract s':>12} {'ratio':>7} {'agree':>7}")
        total_adapter = total_cli = 0.0
        for image in images:
            name = Path(image).name
            out_probe = os.path.join(work, "probe.txt")
            out_cli = os.path.join(work, "cli")
            adapter_times, cli_times = [], []
            try:
                for _ in range(args.runs):
                    adapter_times.append(timed([probe, image, out_probe]))
                    cli_times.append(timed(["tesseract", image, out_cli]))
            except RuntimeError as error:
                print(f"{name:<28} failed: {error}")
                continue
            adapter, cli = statistics.median(adapter_times), statistics.median(cli_times)
            total_adapter += adapter
            total_cli += cli
            agree = agreement(words(out_probe), words(out_cli + ".txt"))
            print(f"{name:<28} {adapter:>10.3f} {cli:>12.3f} {adapter / cli:>7.2f} {agree:>7.2f}")
        if total_cli > 0:
            ratio = total_adapter / total_cli
            verdict = "within" if ratio <= TARGET else "above"
            print(f"{'total (medians)':<28} {total_adapter:>10.3f} {total_cli:>12.3f} {ratio:>7.2f}")
            print(f"adapter time is {ratio:.2f} x the command line's ({verdict} the {TARGET} x target)")


if __name__ == "__main__":
    main()
