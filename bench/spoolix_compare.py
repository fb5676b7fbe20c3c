#!/usr/bin/env python3
"""Prints one PDF through spoolix-spool and through the PDF writers of other tools; reports
times, output sizes and the ratios against Ghostscript.

  bench/spoolix_compare.py [--spool PATH] [--input FILE.pdf] [--runs N] [--keep DIR]
  bench/spoolix_compare.py --folder DIR [--jobs N] [--timeout S] [--report FILE.tsv] [--keep DIR]

Without --input the document is made by tools/make_print_bench_pdf.py (40 pages of text in
three fonts, vector drawings and photographs). Each tool prints it --runs times; the median
time counts (wall and CPU). The printer runs with its default settings in a registry of its own (a temporary
folder), so the user's printer settings neither change the figures nor are changed.

  spoolix-spool -o OUT IN
  gs -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=OUT IN   (what a cups-pdf queue runs)
  mutool convert -o OUT IN

A tool that is missing is listed as such; a run that fails is reported and left out.

With --folder every PDF of the folder is printed once by spoolix-spool and once by Ghostscript
pdfwrite, and each output is held against its source: time, size, word F1 of its text against
the source's (read by pdftotext and by mutool, each reading the source and the output alike;
the better of the two counts, so that one reader's glyph list does not decide, and each
reader's figure is shown too), and the share of pixels of page 1 at 72 dpi that differ from the
source's by more than 32 in any channel, as drawn by `mutool draw`, `pdftoppm` and Ghostscript
(one renderer alone misses colour faults), each drawing the crop box. The summary gives the median time ratio to
Ghostscript, the worst file, the median and total size ratios, the files whose F1 is below Ghostscript's,
the files Ghostscript prints and spoolix-spool does not (apart from those where Ghostscript only
writes a blank page, as it does for files it cannot read), and the files drawn off by more than 1 %;
--report keeps one line per file. Files run --jobs at a time, each with a registry and a
shared-memory namespace of its own, so jobs never wait for each other's hand-over lock; every
program gets --timeout seconds and 4 GiB of address space.
"""

import argparse
import collections
import concurrent.futures
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def find_spool():
    for build in sorted(ROOT.glob("build*")):
        candidate = build / "bin" / "spoolix-spool"
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    return None


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(argv, env):
    """(wall seconds, CPU seconds) the command took, or None when it failed (its error output
    is shown). CPU time varies less than wall time on a busy machine."""
    cpu = cpu_of_children()
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        print(f"  {argv[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')[-300:]}",
              file=sys.stderr)
        return None
    return elapsed, cpu_of_children() - cpu


def pages_of(pdf):
    if not shutil.which("qpdf"):
        return "?"
    done = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True, errors="replace")
    return done.stdout.strip() if done.returncode == 0 else "bad"


# ---------------------------------------------------------------------------
# A folder of PDFs against Ghostscript

RENDERERS = ("mutool", "pdftoppm", "gs")
OFF_LEVEL = 32       # a channel differing by more than this counts the pixel as off
OFF_LIMIT = 0.01     # a page with more off pixels than this draws visibly wrong


# Address space of every program run on a file: some files make renderers take all memory.
MEMORY_LIMIT = 4 << 30


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run_timed(argv, env, timeout):
    """(seconds, exit code, error tail); exit code None on a time-out."""
    start = time.perf_counter()
    try:
        done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                              timeout=timeout, preexec_fn=limit_memory)
    except subprocess.TimeoutExpired:
        return time.perf_counter() - start, None, "timed out"
    tail = done.stderr.decode(errors="replace").strip().splitlines()
    return time.perf_counter() - start, done.returncode, (tail[-1] if tail else "")


def page_count(pdf):
    done = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True,
                          errors="replace")
    try:
        return int(done.stdout.strip()) if done.returncode in (0, 3) else 0
    except ValueError:
        return 0


WORD = re.compile(r"[^\s.,:;()]+")


# Readers of the text. Each reads a source and its outputs alike, but their glyph lists differ:
# a glyph whose name only one of them knows (TeX's "angbracketleft", "epsilon1") reads as its
# code in the other, so an output that gives its real character would count as a loss there.
READERS = {
    "pdftotext": lambda pdf: ["pdftotext", "-q", pdf, "-"],
    "mutool": lambda pdf: ["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf],
}


def words_of(pdf, timeout, reader="pdftotext"):
    try:
        done = subprocess.run(READERS[reader](pdf), capture_output=True, timeout=timeout,
                              preexec_fn=limit_memory)
    except subprocess.TimeoutExpired:
        return collections.Counter()
    return collections.Counter(WORD.findall(done.stdout.decode(errors="replace")))


def word_f1(source, output):
    """F1 of the output's words against the source's; None when the source has none."""
    if not source:
        return None
    common = sum((source & output).values())
    if common == 0:
        return 0.0
    precision = common / sum(output.values())
    recall = common / sum(source.values())
    return 2 * precision * recall / (precision + recall)


def render_page1(renderer, pdf, ppm, timeout):
    """Page 1 at 72 dpi as a binary PPM; False when the renderer cannot draw it. Every
    renderer draws the crop box, as viewers show a page and printers print it (pdftoppm and
    Ghostscript draw the media box unless told)."""
    if renderer == "mutool":
        argv = ["mutool", "draw", "-q", "-r", "72", "-c", "rgb", "-o", ppm, pdf, "1"]
    elif renderer == "pdftoppm":
        argv = ["pdftoppm", "-q", "-cropbox", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf,
                ppm[:-4]]
    else:
        argv = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72", "-dUseCropBox",
                "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + ppm, pdf]
    try:
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout,
                       preexec_fn=limit_memory)
    except subprocess.TimeoutExpired:
        return False
    return os.path.isfile(ppm) and os.path.getsize(ppm) > 0


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def off_share(a, b):
    """Share of pixels off by more than OFF_LEVEL in any channel; pixels that only one of
    the two pages has count as off."""
    wa, ha, pa = a
    wb, hb, pb = b
    width, height = min(wa, wb), min(ha, hb)
    total = max(wa * ha, wb * hb)
    if total == 0:
        return 1.0
    off = total - width * height
    for row in range(height):
        ra = pa[row * wa * 3:(row * wa + width) * 3]
        rb = pb[row * wb * 3:(row * wb + width) * 3]
        if ra == rb:
            continue
        for i in range(0, width * 3, 3):
            if (abs(ra[i] - rb[i]) > OFF_LEVEL or abs(ra[i + 1] - rb[i + 1]) > OFF_LEVEL
                    or abs(ra[i + 2] - rb[i + 2]) > OFF_LEVEL):
                off += 1
    return off / total


def measure_file(source, spool, work, keep, timeout, index):
    """Everything measured for one source file, as a dict."""
    name = os.path.basename(source)
    scratch = os.path.join(work, f"w{index}")
    os.makedirs(scratch, exist_ok=True)
    env = dict(os.environ)
    env["FOLIVANE_REGISTRY_DIR"] = os.path.join(scratch, "registry")
    env["FOLIVANE_FILEMAP_NAMESPACE"] = f"bench{os.getpid()}w{index}"
    env["HOME"] = os.path.join(scratch, "home")
    os.makedirs(env["HOME"], exist_ok=True)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    outdir = keep or scratch
    ours = os.path.join(outdir, name[:-4] + ".spoolix.pdf")
    theirs = os.path.join(outdir, name[:-4] + ".gs.pdf")
    row = {"file": name}
    for key, out, argv in (
            ("ours", ours, [spool, "--quiet", "-o", ours, source]),
            ("gs", theirs, ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                            "-sOutputFile=" + theirs, source])):
        if os.path.exists(out):
            os.remove(out)
        seconds, code, tail = run_timed(argv, env, timeout)
        printed = code == 0 and os.path.isfile(out) and page_count(out) > 0
        row[key] = {"seconds": seconds, "printed": printed, "error": "" if printed else
                    (tail or f"exit {code}"), "size": os.path.getsize(out) if printed else 0,
                    "pages": page_count(out) if printed else 0}
    row["source_pages"] = page_count(source)
    # Each reader's agreement of an output with its reading of the source; the file's F1 is the
    # better of the two, so that neither reader's glyph list decides alone.
    for reader in READERS:
        source_words = words_of(source, timeout, reader)
        for key, out in (("ours", ours), ("gs", theirs)):
            row[key]["f1_" + reader] = (word_f1(source_words, words_of(out, timeout, reader))
                                        if row[key]["printed"] else None)
    for key in ("ours", "gs"):
        scores = [row[key]["f1_" + reader] for reader in READERS if row[key]["f1_" + reader] is not None]
        row[key]["f1"] = max(scores) if scores else None
    pages = {}
    for renderer in RENDERERS:
        ppm = os.path.join(scratch, f"src-{renderer}.ppm")
        pages[renderer] = read_ppm(ppm) if render_page1(renderer, source, ppm, timeout) else None
        if os.path.exists(ppm):
            os.remove(ppm)
    for key, out in (("ours", ours), ("gs", theirs)):
        row[key]["off"] = {}
        row[key]["blank"] = None
        if not row[key]["printed"]:
            continue
        for renderer in RENDERERS:
            ppm = os.path.join(scratch, f"{key}-{renderer}.ppm")
            # Ghostscript's own drawing also tells whether page 1 is blank.
            if (pages[renderer] is not None or renderer == "gs") and render_page1(renderer, out, ppm, timeout):
                try:
                    drawn = read_ppm(ppm)
                    if renderer == "gs":
                        row[key]["blank"] = drawn[2].count(255) == len(drawn[2])
                    if pages[renderer] is not None:
                        row[key]["off"][renderer] = off_share(pages[renderer], drawn)
                except ValueError:
                    pass
            if os.path.exists(ppm):
                os.remove(ppm)
    if not keep:
        for out in (ours, theirs):
            if os.path.exists(out):
                os.remove(out)
    return row


def worst_off(entry):
    return max(entry["off"].values()) if entry["off"] else None


def fmt(value, pattern="{:.3f}"):
    return "" if value is None else pattern.format(value)


def run_folder(args):
    for tool in ("gs", "qpdf", "pdftotext", "mutool", "pdftoppm"):
        if not shutil.which(tool):
            sys.exit(f"spoolix_compare: {tool} is needed for --folder")
    sources = sorted(os.path.join(args.folder, n) for n in os.listdir(args.folder)
                     if n.lower().endswith(".pdf"))
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory(prefix="spoolix_compare.") as work:
        # Processes, not threads: comparing pixels is Python work.
        with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(measure_file, src, args.spool, work, args.keep, args.timeout, i)
                       for i, src in enumerate(sources)]
            for future in futures:
                rows.append(future.result())
                print(f"\r{len(rows)}/{len(sources)}", end="", file=sys.stderr, flush=True)
    print(file=sys.stderr)

    if args.report:
        with open(args.report, "w") as f:
            f.write("file\tpages\tours_s\tgs_s\ttime_ratio\tours_bytes\tgs_bytes\tsize_ratio\tours_f1\tgs_f1\t"
                    + "\t".join(f"ours_off_{r}" for r in RENDERERS) + "\t"
                    + "\t".join(f"gs_off_{r}" for r in RENDERERS) + "\tours_error\tgs_error\tgs_blank\t"
                    + "\t".join(f"{k}_f1_{reader}" for reader in READERS for k in ("ours", "gs")) + "\n")
            for r in rows:
                o, g = r["ours"], r["gs"]
                both = o["printed"] and g["printed"]
                f.write("\t".join([
                    r["file"], str(r["source_pages"]), fmt(o["seconds"]), fmt(g["seconds"]),
                    fmt(o["seconds"] / g["seconds"] if both and g["seconds"] > 0 else None, "{:.2f}"),
                    str(o["size"]), str(g["size"]),
                    fmt(o["size"] / g["size"] if both and g["size"] else None, "{:.2f}"),
                    fmt(o["f1"]), fmt(g["f1"])]
                    + [fmt(o["off"].get(x), "{:.4f}") for x in RENDERERS]
                    + [fmt(g["off"].get(x), "{:.4f}") for x in RENDERERS]
                    + [o["error"], g["error"], "" if g["blank"] is None else str(g["blank"])]
                    + [fmt(r[k].get("f1_" + reader)) for reader in READERS for k in ("ours", "gs")]) + "\n")

    both = [r for r in rows if r["ours"]["printed"] and r["gs"]["printed"]]
    time_ratios = sorted((r["ours"]["seconds"] / r["gs"]["seconds"], r["file"]) for r in both
                         if r["gs"]["seconds"] > 0)
    size_ratios = [r["ours"]["size"] / r["gs"]["size"] for r in both if r["gs"]["size"]]
    print(f"{args.folder}: {len(rows)} files; spoolix-spool printed {sum(r['ours']['printed'] for r in rows)}, "
          f"Ghostscript {sum(r['gs']['printed'] for r in rows)}; {args.jobs} at a time")
    if time_ratios:
        ours_total = sum(r["ours"]["seconds"] for r in both)
        gs_total = sum(r["gs"]["seconds"] for r in both)
        print(f"time: median ratio {statistics.median(t for t, _ in time_ratios):.2f}, total "
              f"{ours_total:.1f} s vs {gs_total:.1f} s ({ours_total / gs_total:.2f}), worst "
              f"{time_ratios[-1][0]:.2f} ({time_ratios[-1][1]}), "
              f"{sum(t > 3 for t, _ in time_ratios)} files over 3x")
    if size_ratios:
        ours_bytes = sum(r["ours"]["size"] for r in both)
        gs_bytes = sum(r["gs"]["size"] for r in both)
        print(f"size: median ratio {statistics.median(size_ratios):.2f}, total {ours_bytes} vs {gs_bytes} bytes "
              f"({ours_bytes / gs_bytes:.2f}), {sum(s > 1 for s in size_ratios)} files larger than Ghostscript's")
    with_text = [r for r in both if r["ours"]["f1"] is not None]
    if with_text:
        print(f"word F1 (the better of the readers): mean {statistics.mean(r['ours']['f1'] for r in with_text):.3f} vs "
              f"{statistics.mean(r['gs']['f1'] for r in with_text):.3f} over {len(with_text)} files with text")
        for reader in READERS:
            scored = [r for r in with_text
                      if r["ours"]["f1_" + reader] is not None and r["gs"]["f1_" + reader] is not None]
            if scored:
                print(f"  read by {reader}: {statistics.mean(r['ours']['f1_' + reader] for r in scored):.3f} vs "
                      f"{statistics.mean(r['gs']['f1_' + reader] for r in scored):.3f}, "
                      f"{sum(r['ours']['f1_' + reader] < r['gs']['f1_' + reader] - 1e-9 for r in scored)} files below")
    lower = [r for r in with_text if r["ours"]["f1"] < r["gs"]["f1"] - 1e-9]
    print(f"\nfiles whose word F1 is below Ghostscript's ({len(lower)}):")
    for r in sorted(lower, key=lambda r: r["ours"]["f1"] - r["gs"]["f1"]):
        print(f"  {r['file']}: {r['ours']['f1']:.3f} vs {r['gs']['f1']:.3f}")
    failed = [r for r in rows if r["gs"]["printed"] and not r["ours"]["printed"]]
    drawn = [r for r in failed if not r["gs"]["blank"]]
    print(f"\nfiles Ghostscript prints and spoolix-spool does not ({len(drawn)}, and {len(failed) - len(drawn)} "
          f"where Ghostscript only writes a blank first page):")
    for r in sorted(failed, key=lambda r: bool(r["gs"]["blank"])):
        blank = " [Ghostscript: blank page]" if r["gs"]["blank"] else ""
        print(f"  {r['file']}: {r['ours']['error']}{blank}")
    off = [r for r in both if (worst_off(r["ours"]) or 0) > OFF_LIMIT]
    print(f"\nfiles whose page 1 is off by more than {OFF_LIMIT:.0%} of pixels ({len(off)}; "
          f"Ghostscript's own output: {sum((worst_off(r['gs']) or 0) > OFF_LIMIT for r in both)}):")
    for r in sorted(off, key=lambda r: -worst_off(r["ours"])):
        parts = ", ".join(f"{k} {v:.1%}" for k, v in r["ours"]["off"].items())
        gs_parts = ", ".join(f"{k} {v:.1%}" for k, v in r["gs"]["off"].items())
        print(f"  {r['file']}: {parts} (Ghostscript: {gs_parts})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--spool", default=find_spool(), help="spoolix-spool to run")
    parser.add_argument("--input", help="PDF to print (default: the generated bench document)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep", help="folder to keep the printed files in")
    parser.add_argument("--folder", help="print every PDF of this folder once and compare")
    parser.add_argument("--jobs", type=int, default=4, help="files at a time with --folder")
    parser.add_argument("--timeout", type=float, default=120, help="seconds per run with --folder")
    parser.add_argument("--report", help="with --folder: one tab-separated line per file")
    args = parser.parse_args()
    if not args.spool:
        sys.exit("spoolix_compare: no spoolix-spool found; build it or pass --spool")
    if args.folder:
        run_folder(args)
        return

    with tempfile.TemporaryDirectory(prefix="spoolix_compare.") as scratch:
        source = args.input
        if not source:
            source = os.path.join(scratch, "bench.pdf")
            subprocess.run([sys.executable, str(ROOT / "tools" / "make_print_bench_pdf.py"), source], check=True)
        out_dir = args.keep or scratch
        os.makedirs(out_dir, exist_ok=True)
        env = dict(os.environ)
        env["FOLIVANE_REGISTRY_DIR"] = os.path.join(scratch, "registry")
        env.setdefault("QT_QPA_PLATFORM", "offscreen")

        tools = [
            ("spoolix-spool", None, lambda out: [args.spool, "--quiet", "-o", out, source]),
            ("gs pdfwrite", "gs", lambda out: ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                               "-sOutputFile=" + out, source]),
            ("mutool convert", "mutool", lambda out: ["mutool", "convert", "-o", out, source]),
        ]
        results = {}
        for name, program, make in tools:
            if program and not shutil.which(program):
                results[name] = None
                continue
            out = os.path.join(out_dir, name.split()[0].replace("-", "_") + ".pdf")
            times, cpus = [], []
            for _ in range(args.runs):
                if os.path.exists(out):
                    os.remove(out)
                measured = timed(make(out), env)
                if measured is not None:
                    times.append(measured[0])
                    cpus.append(measured[1])
            if times and os.path.exists(out):
                results[name] = (statistics.median(times), statistics.median(cpus), os.path.getsize(out),
                                 pages_of(out))
            else:
                results[name] = "failed"

        print(f"{source}: {os.path.getsize(source)} bytes, {pages_of(source)} pages; median of {args.runs} runs")
        header = (f"{'tool':<16} {'seconds':>8} {'cpu s':>8} {'bytes':>10} {'pages':>6} {'time/gs':>8} "
                  f"{'cpu/gs':>8} {'size/gs':>8}")
        print(header)
        print("-" * len(header))
        gs = results.get("gs pdfwrite")
        for name, _, _ in tools:
            r = results[name]
            if r is None or r == "failed":
                print(f"{name:<16} {'(missing)' if r is None else '(failed)':>8}")
                continue
            seconds, cpu, size, pages = r
            ratio_t = ratio_c = ratio_s = ""
            if isinstance(gs, tuple):
                ratio_t = f"{seconds / gs[0]:.2f}"
                ratio_c = f"{cpu / gs[1]:.2f}" if gs[1] > 0 else ""
                ratio_s = f"{size / gs[2]:.2f}"
            print(f"{name:<16} {seconds:>8.3f} {cpu:>8.3f} {size:>10} {pages:>6} {ratio_t:>8} {ratio_c:>8} "
                  f"{ratio_s:>8}")


if __name__ == "__main__":
    main()
