#!/usr/bin/env python3
"""Times quitting and closing the editor while a heavy page draws.

  bench/quit_while_drawing.py [--bin build/bin/folivane] [--runs N] [--settle S]
                              [--kinds spaces,operators,nested] [--keys ctrl+q,ctrl+w]
                              [--thumbs] [--hover] [--dir FOLDER]

Each kind of file is one page whose content is a Flate stream of a few MB that
inflates to gigabytes: "spaces" (3000 MiB of spaces, then a line of text),
"operators" (3000 MiB of "q Q ", operators that draw nothing) and "nested" (900
MiB of spaces under two Flate filters, with a padding stream that raises the
file's content cap to 1 GiB). They are made once into --dir (default: a folder
in the system's temporary folder) with Python's zlib, which takes some seconds
each.

Every run starts the editor on the file under a virtual X server (Xvfb, with
openbox, a private HOME and runtime folder), waits for its window and --settle
seconds more (the page is being drawn then; its process is busy), optionally
opens the thumbnails panel (--thumbs) or moves the pointer over the page
(--hover), then sends the key with xdotool. For Ctrl+Q it times the key to the
end of the process; for Ctrl+W (the document's tab) the key to the title's
change and to the process going idle (the drawing stopped). Medians of --runs
runs are printed, with a normal document (samples/welcome.pdf) for comparison.
Needs Xvfb, openbox and xdotool. This is a bench helper: it measures, it never
judges.
"""

import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def pdf_bytes(objects):
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for i, body in enumerate(objects):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def deflated(unit, megabytes, tail):
    z = zlib.compressobj(9)
    chunk = unit * ((1 << 20) // len(unit))
    parts = [z.compress(chunk) for _ in range(megabytes)]
    parts += [z.compress(tail), z.flush()]
    return b"".join(parts)


def heavy_page(data, filters, more=()):
    return pdf_bytes([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d /Filter %s >>\nstream\n" % (len(data), filters) + data + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        *more,
    ])


def make_file(kind, folder):
    path = Path(folder) / f"{kind}.pdf"
    if path.exists():
        return path
    tail = b"BT /F1 24 Tf 72 700 Td (Heavy page end) Tj ET\n"
    if kind == "spaces":
        data = heavy_page(deflated(b" ", 3000, tail), b"/FlateDecode")
    elif kind == "operators":
        data = heavy_page(deflated(b"q Q ", 3000, tail), b"/FlateDecode")
    elif kind == "nested":
        pad = random.Random(7).randbytes(700000)
        data = heavy_page(zlib.compress(deflated(b" ", 900, tail), 9), b"[/FlateDecode /FlateDecode]",
                          [b"<< /Length %d >>\nstream\n" % len(pad) + pad + b"\nendstream"])
    else:
        raise SystemExit(f"unknown kind {kind}")
    path.write_bytes(data)
    return path


def cpu_seconds(pid):
    try:
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return None


def one_run(binary, args, key, settle, thumbs, hover):
    """(seconds to the effect, seconds to idle or None); None when the window never showed."""
    home = tempfile.mkdtemp(prefix="fvquit.")
    os.mkdir(home + "/run", 0o700)
    display = f":{300 + random.randrange(500)}"
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    xenv = {**os.environ, "DISPLAY": display}
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1400x900x24", "-nolisten", "tcp"], **quiet)
    time.sleep(1)
    wm = subprocess.Popen(["openbox"], env=xenv, **quiet)
    time.sleep(0.5)

    def xdo(*argv):
        return subprocess.run(["xdotool", *argv], env=xenv, capture_output=True, text=True).stdout.strip()

    env = {**xenv, "HOME": home, "XDG_RUNTIME_DIR": home + "/run", "XDG_CONFIG_HOME": home + "/config"}
    extra = ["-A", "pagemode=thumbs"] if thumbs else []
    program = subprocess.Popen([binary, *extra, *args], env=env, **quiet)
    try:
        window = ""
        deadline = time.time() + 30
        while not window and time.time() < deadline:
            window = xdo("search", "--onlyvisible", "--pid", str(program.pid), "--name", "Folivane").split("\n")[0]
            time.sleep(0.1)
        if not window:
            return None
        time.sleep(settle)
        if hover:
            for i in range(6):
                xdo("mousemove", str(600 + 9 * i), str(400 + 4 * i))
                time.sleep(0.15)
        title = xdo("getwindowname", window)
        xdo("windowactivate", "--sync", window)
        start = time.time()
        xdo("key", "--clearmodifiers", key)
        if key == "ctrl+q":
            while program.poll() is None and time.time() - start < 60:
                time.sleep(0.005)
            return time.time() - start, None
        changed = None
        while changed is None and time.time() - start < 60:
            if xdo("getwindowname", window) != title:
                changed = time.time() - start
            time.sleep(0.01)
        idle = None
        while idle is None and time.time() - start < 60:
            before = cpu_seconds(program.pid)
            time.sleep(0.05)
            after = cpu_seconds(program.pid)
            if before is not None and after is not None and after - before < 0.02:
                idle = time.time() - start - 0.05
        return changed, idle
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        for p in (wm, server):
            p.kill()
            p.wait()


def median(values):
    values = [v for v in values if v is not None]
    return f"{statistics.median(values):.2f} s" if values else "-"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=str(ROOT / "build" / "bin" / "folivane"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--kinds", default="spaces,operators,nested")
    parser.add_argument("--keys", default="ctrl+q,ctrl+w")
    parser.add_argument("--thumbs", action="store_true", help="open the thumbnails panel")
    parser.add_argument("--hover", action="store_true", help="move the pointer over the page first")
    parser.add_argument("--dir", default=str(Path(tempfile.gettempdir()) / "folivane-quit-bench"))
    options = parser.parse_args()
    os.makedirs(options.dir, exist_ok=True)
    files = [("normal", ROOT / "samples" / "welcome.pdf")]
    files += [(kind, make_file(kind, options.dir)) for kind in options.kinds.split(",") if kind]
    print(f"{'file':10} {'key':7} {'effect':>9} {'idle':>9}   runs")
    for name, path in files:
        for key in options.keys.split(","):
            results = [one_run(options.bin, [str(path)], key, options.settle, options.thumbs, options.hover)
                       for _ in range(options.runs)]
            results = [r for r in results if r]
            shown = " ".join(f"{r[0]:.2f}" if r[0] is not None else "-" for r in results)
            print(f"{name:10} {key:7} {median(r[0] for r in results):>9} {median(r[1] for r in results):>9}   {shown}",
                  flush=True)


if __name__ == "__main__":
    main()
