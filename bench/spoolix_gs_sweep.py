#!/usr/bin/env python3
"""Prints every PDF of one or more folders through spoolix-spool and through Ghostscript's
pdfwrite, and lists per file the time ratio (spoolix-spool / Ghostscript), the peak memory of
both, the size ratio, and what Ghostscript says when it reads the printed file beside what it
says of the source: a printed file that Ghostscript says anything of where it reads the source
without a word, or repairs where the source needs no repair, is flagged.

  bench/spoolix_gs_sweep.py [--spool PATH] [--jobs N] [--timeout S] [--report FILE.tsv] DIR...

  spoolix-spool --quiet -o OUT IN
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o OUT IN       (time, memory, size)
  gs -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage FILE               (its messages)

Each file runs with a registry and a shared-memory namespace of its own (so that jobs never
wait for each other's hand-over lock), every program with --timeout seconds and 4 GiB of
address space. The summary gives the worst time ratios, the files over 3 times Ghostscript's
time, the peaks over 300 MB and the flagged files.
"""

import argparse
import concurrent.futures
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MEMORY_LIMIT = 4 << 30


def find_spool():
    for build in sorted(ROOT.glob("build*")):
        candidate = build / "bin" / "spoolix-spool"
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    return None


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(argv, env, timeout):
    """(seconds, peak KB, exit code or None on a time-out, output)."""
    start = time.perf_counter()
    timed = ["/usr/bin/time", "-f", "@@peak %M"] + argv
    # A session of its own, so that a time-out ends the program and not only /usr/bin/time.
    child = subprocess.Popen(timed, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                             preexec_fn=limit_memory, start_new_session=True)
    try:
        stdout, stderr = child.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        return time.perf_counter() - start, 0, None, "timed out"
    seconds = time.perf_counter() - start
    done = subprocess.CompletedProcess(timed, child.returncode, stdout, stderr)
    text = (done.stdout + done.stderr).decode(errors="replace")
    peak = re.search(r"@@peak (\d+)", text)
    text = re.sub(r"@@peak \d+\n?", "", text)
    return seconds, int(peak.group(1)) if peak else 0, done.returncode, text


# What Ghostscript prints for every file (its banner and page progress), and the lines that name
# a file's producer or ask to notify its author (with the one-word end of that sentence, which
# Ghostscript wraps onto a line of its own); -q would also hide the warnings and repairs.
ROUTINE = re.compile(r"^(GPL Ghostscript|Copyright \(C\)|This software is supplied|see the file COPYING|"
                     r"Processing pages|Page \d+$)|produced by|>>>>|notify the author|does not conform|"
                     r"^[a-z]+\.$")


def messages(pdf, env, timeout):
    """What Ghostscript says while reading a file: its error, warning and repair lines."""
    _, _, code, text = run(["gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", pdf], env, timeout)
    lines = []
    for line in text.splitlines():
        line = line.strip()
        if not line or ROUTINE.search(line):
            continue
        lines.append(line)
    if code not in (0, None):
        lines.append(f"exit {code}")
    return lines


def measure(source, spool, work, timeout, index):
    name = os.path.basename(source)
    scratch = os.path.join(work, f"w{index}")
    os.makedirs(os.path.join(scratch, "home"), exist_ok=True)
    env = dict(os.environ)
    env["FOLIVANE_REGISTRY_DIR"] = os.path.join(scratch, "registry")
    env["FOLIVANE_FILEMAP_NAMESPACE"] = f"sweep{os.getpid()}w{index}"
    env["HOME"] = os.path.join(scratch, "home")
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    ours, theirs = os.path.join(scratch, "ours.pdf"), os.path.join(scratch, "gs.pdf")
    row = {"file": name}
    for key, out, argv in (("ours", ours, [spool, "--quiet", "-o", ours, source]),
                           ("gs", theirs, ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                           "-sDEVICE=pdfwrite", "-o", theirs, source])):
        if os.path.exists(out):
            os.remove(out)
        seconds, peak, code, text = run(argv, env, timeout)
        printed = code == 0 and os.path.isfile(out) and os.path.getsize(out) > 0
        row[key] = {"seconds": seconds, "peak": peak, "printed": printed,
                    "size": os.path.getsize(out) if printed else 0,
                    "error": "" if printed else (text.strip().splitlines() or [f"exit {code}"])[-1]}
    row["source_says"] = messages(source, env, timeout)
    row["printed_says"] = messages(ours, env, timeout) if row["ours"]["printed"] else []
    return row


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--spool", default=find_spool())
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--report", help="one tab-separated line per file")
    args = parser.parse_args()
    if not args.spool:
        sys.exit("no spoolix-spool found; build it or give --spool")
    sources = sorted(os.path.join(folder, n) for folder in args.folders for n in os.listdir(folder)
                     if n.lower().endswith(".pdf"))
    with tempfile.TemporaryDirectory(prefix="spoolix-sweep-") as work:
        with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(measure, s, args.spool, work, args.timeout, i) for i, s in enumerate(sources)]
            rows = [f.result() for f in futures]
    for r in rows:
        o, g = r["ours"], r["gs"]
        r["ratio"] = o["seconds"] / g["seconds"] if g["seconds"] > 0 else 0
        # Something said of the printed file only, or a repair of it where the source needs none.
        repaired = [any("repaired" in line or "errors were encountered" in line for line in r[k])
                    for k in ("source_says", "printed_says")]
        r["flagged"] = bool(r["printed_says"]) and (not r["source_says"] or (repaired[1] and not repaired[0]))
    if args.report:
        with open(args.report, "w") as f:
            f.write("file\tours_s\tgs_s\tratio\tours_peak_kb\tgs_peak_kb\tours_bytes\tgs_bytes\t"
                    "source_says\tprinted_says\terror\n")
            for r in rows:
                o, g = r["ours"], r["gs"]
                f.write("\t".join([r["file"], f"{o['seconds']:.2f}", f"{g['seconds']:.2f}", f"{r['ratio']:.2f}",
                                   str(o["peak"]), str(g["peak"]), str(o["size"]), str(g["size"]),
                                   " | ".join(r["source_says"]), " | ".join(r["printed_says"]),
                                   o["error"]]) + "\n")
    printed = [r for r in rows if r["ours"]["printed"]]
    print(f"{len(rows)} files; spoolix-spool printed {len(printed)}, "
          f"Ghostscript {sum(r['gs']['printed'] for r in rows)}")
    worst = sorted(rows, key=lambda r: -r["ratio"])[:8]
    print("worst time ratios: " + ", ".join(f"{r['file']} {r['ratio']:.2f}" for r in worst))
    over = [r for r in rows if r["ratio"] > 3]
    print(f"over 3x Ghostscript's time: {len(over)}" + "".join(
        f"\n  {r['file']}: {r['ours']['seconds']:.2f} s vs {r['gs']['seconds']:.2f} s" for r in over))
    heavy = [r for r in rows if r["ours"]["peak"] > 300 * 1024]
    print(f"peaks over 300 MB: {len(heavy)}" + "".join(
        f"\n  {r['file']}: {r['ours']['peak'] // 1024} MB" for r in heavy))
    failed = [r for r in rows if not r["ours"]["printed"]]
    print(f"not printed: {len(failed)}" + "".join(f"\n  {r['file']}: {r['ours']['error']}" for r in failed))
    flagged = [r for r in rows if r["flagged"]]
    print(f"Ghostscript messages or repairs on the printed file where the source has none: {len(flagged)}" + "".join(
        f"\n  {r['file']}: " + " | ".join(r["printed_says"])[:300] for r in flagged))


if __name__ == "__main__":
    main()
