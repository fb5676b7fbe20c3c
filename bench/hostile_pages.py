#!/usr/bin/env python3
"""Times the readers of page content on small pages that ask for gigabytes or for drawing without end.

  bench/hostile_pages.py [--build build] [--kinds saves,patterns,strokes] [--tools render,window,spool,text,regen]
                         [--timeout S] [--dir FOLDER]

The pages, one a file, made into --dir (default: a folder in the system's temporary folder):
  saves      "q " 2, 6 and 10 million times in a Flate stream (4 to 20 KB), then "0 0 10 10 re f"
  patterns   a page filled with a tiling pattern of a 10 x 10 cell stepping 0.01 or 0.0001 points,
             and one stepping 0.01 whose cell fills with the pattern itself
  strokes    one stroke of 30,000, 100,000 and 1,000,000 separate "x y m x2 y2 l" lines, short (up
             to 20 points) and across the page (2 to 19 MB)
Each file is read by each tool: `pdfprobe render FILE 1 96` (a page drawn whole), `docwindow-probe
FILE --first-render` (the document window), `spoolix-spool --quiet` (the printer), `pdfprobe text`
(the content parser and the text page) and `pdfprobe regen` (page objects written back). Each line
gives the wall time and the peak resident memory of the run, or ">" the time-out when it was ended.
This is a bench helper: it measures, it never judges.
"""

import argparse
import os
import random
import resource
import signal
import subprocess
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def pdf(content, resources=b"", extra=(), flate=True):
    def stream(dictionary, data, compress):
        if compress:
            data = zlib.compress(data, 9)
            dictionary += b" /Filter /FlateDecode"
        return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"

    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << " +
               resources + b" >> >>", stream(b"", content, flate)]
    objects += [stream(d, c, False) for d, c in extra]
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def pattern_page(step, itself):
    own = b"/Pattern << /P0 5 0 R >>" if itself else b""
    cell = b"0 0 1 rg 0 0 5 5 re f" + (b" /Pattern cs /P0 scn 0 0 10 10 re f" if itself else b"")
    return pdf(b"/Pattern cs /P0 scn 0 0 612 792 re f", b"/Pattern << /P0 5 0 R >>",
               [(b"/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep " + step +
                 b" /YStep " + step + b" /Resources << " + own + b" >>", cell)])


def stroke_page(count, across):
    rng = random.Random(1)
    lines = []
    for _ in range(count):
        if across:
            lines.append(b"%d %d m %d %d l" % (rng.randint(0, 612), rng.randint(0, 792), rng.randint(0, 612),
                                               rng.randint(0, 792)))
        else:
            x, y = rng.uniform(0, 600), rng.uniform(0, 780)
            lines.append(b"%d %d m %d %d l" % (x, y, x + rng.uniform(-20, 20), y + rng.uniform(-20, 20)))
    return pdf(b"\n".join(lines) + b"\nS", flate=False)


def files(kinds):
    if "saves" in kinds:
        for millions in (2, 6, 10):
            yield "saves-%dm.pdf" % millions, lambda m=millions: pdf(b"q " * (m * 1000000) + b"0 0 10 10 re f")
    if "patterns" in kinds:
        yield "pattern-0.01.pdf", lambda: pattern_page(b"0.01", False)
        yield "pattern-0.0001.pdf", lambda: pattern_page(b"0.0001", False)
        yield "pattern-itself.pdf", lambda: pattern_page(b"0.01", True)
    if "strokes" in kinds:
        for count, name in ((30000, "30k"), (100000, "100k"), (1000000, "1m")):
            for across in (False, True):
                yield "strokes-%s-%s.pdf" % (name, "across" if across else "short"), \
                    lambda c=count, a=across: stroke_page(c, a)


def run(argv, timeout):
    """(seconds, peak MB, ended): the run's wall time and peak resident memory."""
    env = dict(os.environ, TZ="UTC", LC_ALL="C", QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                             start_new_session=True)
    ended = False
    deadline = start + timeout
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline and not ended:
            os.killpg(child.pid, signal.SIGTERM)
            ended = True
        time.sleep(0.05)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0, ended


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--kinds", default="saves,patterns,strokes")
    parser.add_argument("--tools", default="render,window,spool,text,regen")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--dir", default=os.path.join(tempfile.gettempdir(), "hostile-pages"))
    args = parser.parse_args()
    bin_dir = Path(args.build) / "bin"
    folder = Path(args.dir)
    folder.mkdir(parents=True, exist_ok=True)
    out = folder / "out"
    commands = {
        "render": lambda f: [str(bin_dir / "pdfprobe"), "render", f, "1", "96", str(out) + ".png"],
        "window": lambda f: [str(bin_dir / "docwindow-probe"), f, "--first-render"],
        "spool": lambda f: [str(bin_dir / "spoolix-spool"), "--quiet", "-o", str(out) + ".pdf", f],
        "text": lambda f: [str(bin_dir / "pdfprobe"), "text", f, "1"],
        "regen": lambda f: [str(bin_dir / "pdfprobe"), "regen", f, str(out) + "-regen.pdf"],
    }
    tools = [t for t in args.tools.split(",") if t in commands]
    for name, make in files(args.kinds.split(",")):
        path = folder / name
        if not path.exists():
            path.write_bytes(make())
        for tool in tools:
            seconds, peak, ended = run(commands[tool](str(path)), args.timeout)
            when = ">%.0f s" % args.timeout if ended else "%.1f s" % seconds
            print("%-26s %-7s %9s %8.0f MB" % (name, tool, when, peak), flush=True)


if __name__ == "__main__":
    main()
