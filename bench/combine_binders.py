#!/usr/bin/env python3
"""Times Combine of binders against `mutool merge` and prints a table.

  bench/combine_binders.py --set NAME=DIR [--set NAME=DIR ...] [--counts 5,20,50]
                           [--appprobe NAME=PATH ...] [--rounds N] [--timeout SECONDS]
                           [--memory-limit MIB]

Each set is a folder of binders (binder01.pdf, ... as bench/many_files.py
binders writes them); for each count N the first N binders of each set are
combined by every appprobe given (`appprobe combine OUT IN...`, several builds
side by side: before and after a change) and by `mutool merge -o OUT IN...`,
one after the other in the same round, so all see the same machine. Each run's
wall time and peak resident memory are taken from the process itself (wait4);
with several rounds, the table shows each run's best time and its peak memory
(the largest of the rounds). Every output of the first round is checked with
`qpdf --check` and its page count compared with mutool's. Each run and each
check may take at most --memory-limit MiB of data (RLIMIT_DATA): `qpdf --check`
of 50 binders that hold a 65,000-object file takes some 19 GB, more than a
shared machine has, and fails that limit instead ("unchecked"). This is a
bench: it measures, it never judges.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def default_appprobe():
    for build in sorted(ROOT.glob("build*")):
        path = build / "bin" / "appprobe"
        if path.is_file() and os.access(path, os.X_OK):
            return str(path)
    return None


MEMORY_MIB = [8192]


def limit_memory():
    """In the child before exec: caps its data (RLIMIT_DATA)."""
    resource.setrlimit(resource.RLIMIT_DATA, (MEMORY_MIB[0] << 20, MEMORY_MIB[0] << 20))


def measured(argv, timeout):
    """(seconds, peak MB, return code) of one run, None for the first two on a timeout."""
    start = time.monotonic()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=limit_memory)
    deadline = start + timeout
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            proc.kill()
            os.wait4(proc.pid, 0)
            return None, None, -9
        time.sleep(0.01)
    seconds = time.monotonic() - start
    return seconds, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def pages_of(pdf):
    done = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True)
    return int(done.stdout.strip()) if done.returncode in (0, 3) and done.stdout.strip().isdigit() else -1


def checked(pdf):
    """'ok' ('ok (warnings)'), or what qpdf --check says is wrong."""
    done = subprocess.run(["qpdf", "--check", pdf], capture_output=True, text=True, preexec_fn=limit_memory)
    if done.returncode != 0 and "std::bad_alloc" in done.stdout + done.stderr:
        return "unchecked (qpdf --check over the memory limit)"
    if done.returncode == 0:
        return "ok"
    if done.returncode == 3:
        # Warnings only: those of the inputs' own content come along.
        return "ok (warnings)"
    lines = [line for line in (done.stdout + done.stderr).splitlines() if line.strip()]
    return f"qpdf --check {done.returncode}: " + (lines[-1] if lines else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--set", action="append", required=True, help="NAME=DIR of binders")
    parser.add_argument("--appprobe", action="append", default=[], help="NAME=PATH of an appprobe")
    parser.add_argument("--counts", default="5,20,50")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--memory-limit", type=int, default=8192, help="MiB of data for each run and check")
    args = parser.parse_args()
    MEMORY_MIB[0] = args.memory_limit
    sets = [tuple(s.split("=", 1)) for s in args.set]
    probes = [tuple(p.split("=", 1)) for p in args.appprobe]
    if not probes:
        found = default_appprobe()
        if not found:
            sys.exit("combine_binders: no appprobe found; pass --appprobe NAME=PATH")
        probes = [("appprobe", found)]
    counts = [int(c) for c in args.counts.split(",")]
    tools = [(name, lambda out, ins, p=path: [p, "combine", out] + ins) for name, path in probes]
    tools.append(("mutool merge", lambda out, ins: ["mutool", "merge", "-o", out] + ins))

    best = {}
    with tempfile.TemporaryDirectory() as scratch:
        for round_ in range(args.rounds):
            for count in counts:
                for set_name, folder in sets:
                    inputs = sorted(str(p) for p in Path(folder).glob("binder*.pdf"))[:count]
                    if len(inputs) < count:
                        sys.exit(f"combine_binders: {folder} has {len(inputs)} binders, fewer than {count}")
                    expected = None
                    counted = {}
                    for tool, make in tools:
                        out = f"{scratch}/out.pdf"
                        seconds, peak, code = measured(make(out, inputs), args.timeout)
                        note = "ok" if code == 0 else f"exit {code}"
                        pages = pages_of(out) if code == 0 else -1
                        if code == 0 and round_ == 0:
                            note = checked(out)
                        if tool == "mutool merge":
                            expected = pages
                        else:
                            counted[tool] = pages
                        print(f"round {round_ + 1}  {set_name:>8} x{count:<3} {tool:<14} "
                              f"{seconds if seconds is not None else float('nan'):7.2f} s "
                              f"{peak if peak is not None else float('nan'):8.0f} MB  {pages} pages  {note}",
                              flush=True)
                        key = (count, set_name, tool)
                        if code != 0 or seconds is None:
                            best[key] = (None, None, note)
                            continue
                        was = best.get(key)
                        if was and was[0] is None:
                            continue
                        best[key] = (min(seconds, was[0]) if was else seconds,
                                     max(peak, was[1]) if was else peak, note)
                        if os.path.exists(out):
                            os.remove(out)
                    # Every tool's page count against mutool's (which runs last).
                    for tool, pages in counted.items():
                        if pages != expected:
                            print(f"round {round_ + 1}  {set_name:>8} x{count:<3} {tool}: {pages} pages, "
                                  f"mutool merge {expected}", flush=True)

    names = [name for name, _ in tools]
    print()
    header = "| binders | set | " + " | ".join(f"{n} s | {n} MB" for n in names) + " | " + \
             " | ".join(f"{n} / mutool (time, peak)" for n in names[:-1]) + " |"
    print(header)
    print("|" + "---|" * (2 + 2 * len(names) + len(names) - 1))
    for count in counts:
        for set_name, _ in sets:
            cells = []
            for name in names:
                s, m, _ = best.get((count, set_name, name), (None, None, ""))
                cells += [f"{s:.2f}" if s is not None else "failed", f"{m:.0f}" if m is not None else "-"]
            peer = best.get((count, set_name, "mutool merge"), (None, None, ""))
            ratios = []
            for name in names[:-1]:
                s, m, _ = best.get((count, set_name, name), (None, None, ""))
                if s is None or peer[0] is None:
                    ratios.append("-")
                else:
                    ratios.append(f"{s / peer[0]:.2f}x, {m / peer[1]:.2f}x")
            print(f"| {count} | {set_name} | " + " | ".join(cells) + " | " + " | ".join(ratios) + " |")


if __name__ == "__main__":
    main()
