#!/usr/bin/env python3
"""Prints one PDF through spoolix-spool and through the PDF writers of other tools; reports
times, output sizes and the ratios against Ghostscript.

  bench/spoolix_compare.py [--spool PATH] [--input FILE.pdf] [--runs N] [--keep DIR]

Without --input the document is made by tools/make_print_bench_pdf.py (40 pages of text in
three fonts, vector drawings and photographs). Each tool prints it --runs times; the median
time counts (wall and CPU). The printer runs with its default settings in a registry of its own (a temporary
folder), so the user's printer settings neither change the figures nor are changed.

  spoolix-spool -o OUT IN
  gs -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=OUT IN   (what a cups-pdf queue runs)
  mutool convert -o OUT IN

A tool that is missing is listed as such; a run that fails is reported and left out.
"""

import argparse
import os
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
    done = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else "bad"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--spool", default=find_spool(), help="spoolix-spool to run")
    parser.add_argument("--input", help="PDF to print (default: the generated bench document)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep", help="folder to keep the printed files in")
    args = parser.parse_args()
    if not args.spool:
        sys.exit("spoolix_compare: no spoolix-spool found; build it or pass --spool")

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
