#!/usr/bin/env python3
"""Times pdfprobe against outside tools on a folder of PDF files and prints a table.

  bench/compare_tools.py [--probe PATH] [--corpus DIR] [--dpi N] [--max-pages N]
                         [--timeout SECONDS] [--limit N] [--only TASK,...]
                         [--no-heavy | --heavy-only] [--heavy-distinct N]

Everything runs twice: on the corpus, and on heavy documents that
tools/make_heavy_pdf.py makes in a temporary folder (photographs, scans, maps,
transparency, large fonts, forms; the per-file tasks on each page of a 60-page
heavy document as a file of its own and on ten copies without cross-reference
table and trailer, the large documents made by the generator at their page
counts). Each part prints its lines and its table.

Tasks, each run over every file:
  render first page   pdfprobe render      vs  mutool draw
  render all pages    pdfprobe render      vs  mutool draw (one call per page for both,
                                               so both pay the same start-up cost)
  viewer first page   pdfprobe-viewer      vs  mutool draw, both writing PPM; besides
                      viewer-page              the wall time each tool's own time for
                                               the page is summed ("render:" of the
                                               probe, "-s t" of mutool); a page mutool
                                               leaves one colour where the probe's is
                                               not (a function it cannot run) is
                                               listed and left out of the sums
  open + full save    pdfprobe save        vs  mutool clean, qpdf
  text of all pages   pdfprobe text        vs  pdftotext (the probe once per page)

Then, on documents of 500, 1,000 and 2,000 pages made from the corpus pages with
`qpdf --pages` in a temporary folder (a file qpdf cannot take pages from, such as
one whose page tree loops, is left out), with time and peak resident memory:
  thumbnails (500)    pdfprobe-viewer          vs  mutool draw of every page at the
                      viewer-thumbs                thumbnails' 0.2 zoom (19.2 dpi)
  scroll (1,000)      pdfprobe-viewer          vs  mutool draw of every page 984 pixels
                      viewer-scroll                wide (the viewer's fit-width zoom)
  document window     docwindow-probe: open to   vs  mutool draw of every page 984 pixels
  (500 and 2,000)     the first complete render,     wide
                      then Page Down through every
                      page, each screen rendered;
                      with its start by phase and
                      its memory as the pages go
  open to first       docwindow-probe             vs  mutool draw of page 1 984 pixels wide,
  render (10 files)   --first-render: from the        whole process
                      open request to the first
                      complete render

Page operations (or alone with --pages-only), each ending in a full save:
  combine 50 x 200    appprobe combine        vs  qpdf --empty --pages f1 ... f50 --
                      (the editor's combiner over 50 files of 200 corpus pages each)
  split 500 pages     pdfprobe pages split    vs  qpdf --split-pages
  insert 200 into 500 pdfprobe pages insert   vs  qpdf A --pages A 1-250 B A 251-z --
  header/footer 1,000 pagedesign_bench        vs  qpdf --overlay of a one-page stamp
                      (a fixed header and "Page <<1 of n>>" footer, Add pass and save)
  split 1,000 pages   appprobe split-pages    vs  qpdf --split-pages and --split-pages=10
                      (Split Document into single pages and into 10-page parts)
  size split          appprobe split-size of 1,000 pages and of the same pages four
                      times, 1 MB parts: the second time against the first

Page export (or alone with --export-only), on 50 corpus pages made with qpdf:
  export images       appprobe export-images  vs  mutool draw -r and pdftoppm -r -png /
                      (Convert To: PNG and        -jpeg, at 150 and 300 dpi (mutool draw
                      JPEG files at 150 and       writes no JPEG: its PNG run stands for
                      300 dpi)                    both)

The detailed lines end in one table of the issue's rows, ours against the peer with
the ratio and the goal: first page, viewer first page, text, open + full save,
thumbnails, scroll and document window. The per-file rows show each tool's time per
file it did; their ratio compares the files both did. --only runs some of the per-file tasks
("render first page", "open + full save", ...; the large documents and the page
operations are left out then).

pdfprobe-viewer (the viewer commands, which load the application core) and
docwindow-probe are looked for beside pdfprobe.

Every tool has a time limit per file (--timeout, default 30 s, covering all its
commands for that file) and a data-memory limit per command (--memory-limit, default
4096 MiB): a tool that goes over either fails that file, so one pathological file
cannot stall a run. A run that fails or times out counts as a failure for that tool
and its time is left out of the total. Tools that are not installed are listed as missing. This is a bench:
it measures, it never judges.
"""

import argparse
import os
import re
import resource
import shutil
import signal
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


def sibling(probe, name):
    """The program `name` beside pdfprobe, or None."""
    path = Path(probe).with_name(name)
    return str(path) if path.is_file() and os.access(path, os.X_OK) else None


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
        self.per_file = {}  # file -> seconds of the runs that succeeded


def common_ratio(ours, peer):
    """Our seconds over the peer's on the files both did; (ratio text, file count)."""
    common = ours.per_file.keys() & peer.per_file.keys()
    a = sum(ours.per_file[f] for f in common)
    b = sum(peer.per_file[f] for f in common)
    return (f"{a / b:.2f}x" if a and b else "-"), len(common)


# Each tool's limits for one file: wall seconds (all of its commands for the file
# together) and data memory; set from the command line in main().
LIMITS = {"seconds": 30.0, "memory_mib": 4096}


def limit_memory():
    """In the child before exec: caps the data segment and private writable mappings
    (RLIMIT_DATA), so a file that makes a tool allocate gigabytes fails quickly instead
    of pushing the machine into swap. Address-space reservations that are never made
    writable (as JavaScript engines make) do not count."""
    mib = LIMITS["memory_mib"]
    if mib > 0:
        resource.setrlimit(resource.RLIMIT_DATA, (mib << 20, mib << 20))


def execute(argv, timeout, capture):
    """(return code, output bytes) of one command, None when it ran out of time or could
    not start. The command runs in its own process group, and the whole group is killed
    at the time limit: a wrapper such as GNU time would otherwise leave the measured
    program running and holding the output pipe open, stalling the run."""
    try:
        child = subprocess.Popen(argv, stdout=subprocess.PIPE if capture else subprocess.DEVNULL,
                                 stderr=subprocess.STDOUT if capture else subprocess.DEVNULL,
                                 start_new_session=True, preexec_fn=limit_memory)
    except OSError:
        return None
    try:
        output, _ = child.communicate(timeout=max(timeout, 0.001))
    except subprocess.TimeoutExpired:
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        child.communicate()
        return None
    return child.returncode, output or b""


def run(argv, timeout):
    """Seconds the command took, or None when it failed or ran out of time."""
    start = time.perf_counter()
    done = execute(argv, timeout, False)
    elapsed = time.perf_counter() - start
    return elapsed if done is not None and done[0] == 0 else None


GNU_TIME = "/usr/bin/time"


def run_measured(argv, timeout):
    """(seconds, peak resident KiB, output) of one command; None when it failed.
    The peak comes from GNU time (package time), which starts the command from its
    own small process: a child forked from this script would report at least this
    script's memory."""
    wrapped = [GNU_TIME, "-f", "peak-kib %M"] + argv if os.access(GNU_TIME, os.X_OK) else argv
    start = time.perf_counter()
    done = execute(wrapped, timeout, True)
    elapsed = time.perf_counter() - start
    if done is None or done[0] != 0:
        return None
    output = done[1].decode("utf-8", "replace")
    peak = re.findall(r"^peak-kib ([0-9]+)$", output, re.M)
    return elapsed, int(peak[-1]) if peak else 0, output


def one_colour_ppm(path):
    """True when the binary PPM (P6) at path holds pixels of a single colour."""
    try:
        data = Path(path).read_bytes()
    except OSError:
        return False
    fields = data.split(maxsplit=4)
    if len(fields) < 5 or fields[0] != b"P6":
        return False
    pixels = fields[4][1:] if fields[4][:1].isspace() else fields[4]
    return len(pixels) >= 3 and pixels == pixels[:3] * (len(pixels) // 3)


def page_ms(output, pattern):
    """The milliseconds a tool printed for its page(s), summed."""
    return sum(float(v) for v in re.findall(pattern, output, re.M))


# The probe prints "render: 12.3 ms"; mutool draw -s t prints "page FILE 1 12ms"
# and, after its pages, "total 12ms (0ms layout) / 1 pages ...". The page line is
# not read: the page's warnings land inside it (the time ends up on a line of its
# own), and such pages counted as 0 ms.
PROBE_RENDER = r"^render: ([0-9.]+) ms"
MUTOOL_PAGE = r"^total ([0-9]+)ms"


def run_all(commands, timeout):
    """Total seconds of a list of commands, None when any of them failed or all of them
    together took longer than `timeout` (the limit covers one tool's work on one file)."""
    total = 0.0
    for argv in commands:
        seconds = run(argv, timeout - total)
        if seconds is None:
            return None
        total += seconds
    return total


def page_count(probe, pdf):
    done = execute([probe, "info", pdf], LIMITS["seconds"], True)
    if done is None:
        return 0
    out = done[1].decode("utf-8", "replace")
    for line in out.splitlines():
        if line.startswith("pages: "):
            return int(line[7:])
    return 0


# Files qpdf takes whole into a document of its pages (--pages f 1-z), by path:
# a file whose page tree loops (or that qpdf cannot read) is left out of the
# large documents instead of failing them.
PAGE_SOURCE_OK = {}


def usable_page_source(pdf, timeout):
    if pdf not in PAGE_SOURCE_OK:
        with tempfile.TemporaryDirectory(prefix="compare_tools.source.") as folder:
            argv = ["qpdf", "--empty", "--warning-exit-0", "--pages", pdf, "1-z", "--", folder + "/one.pdf"]
            try:
                done = subprocess.run(argv, capture_output=True, timeout=timeout)
                PAGE_SOURCE_OK[pdf] = done.returncode == 0
            except subprocess.TimeoutExpired:
                PAGE_SOURCE_OK[pdf] = False
    return PAGE_SOURCE_OK[pdf]


def combine_pages(sources, path, timeout):
    """All pages of the sources in one document at path; True when qpdf made it. When
    the whole set fails, the files qpdf cannot take alone are left out and it tries
    again with the rest."""
    def attempt(chosen):
        argv = ["qpdf", "--empty", "--warning-exit-0", "--pages"]
        for pdf in chosen:
            argv += [pdf, "1-z"]
        argv += ["--", path]
        try:
            return subprocess.run(argv, capture_output=True, timeout=timeout).returncode == 0
        except subprocess.TimeoutExpired:
            return False
    if attempt(sources):
        return True
    rest = [pdf for pdf in sources if usable_page_source(pdf, timeout)]
    skipped = len(sources) - len(rest)
    if skipped:
        print(f"compare_tools: {skipped} file(s) qpdf cannot take pages from are left out of the large documents",
              file=sys.stderr)
    return bool(rest) and attempt(rest)


def build_document(files, pages, path, timeout, peer_draws):
    """A document of exactly `pages` pages made from the unencrypted corpus files' pages,
    repeated as often as needed; None when qpdf cannot make it. With peer_draws only
    files that mutool draws without error take part, so both tools draw the same pages
    (mutool gives up on a whole document at one failing page)."""
    sources = []
    for pdf in files:
        # 2: not encrypted (qpdf --is-encrypted answers 0 for encrypted files).
        if subprocess.run(["qpdf", "--is-encrypted", pdf], capture_output=True).returncode != 2:
            continue
        if peer_draws:
            draw = ["mutool", "draw", "-q", "-r", "10", "-F", "ppm", "-o", "/dev/null", pdf]
            done = execute(draw, LIMITS["seconds"], False)
            if done is None or done[0] != 0:
                continue
        count = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True, errors="replace")
        if count.returncode in (0, 3) and count.stdout.strip().isdigit() and int(count.stdout) > 0:
            sources.append(pdf)
    if not sources:
        return None
    all_pages = path + ".all.pdf"
    if not combine_pages(sources, all_pages, timeout):
        return None
    have = int(subprocess.run(["qpdf", "--show-npages", all_pages], capture_output=True, text=True, errors="replace").stdout)
    # Doubled until there are enough pages, then cut to the count.
    many = all_pages
    while have < pages:
        doubled = f"{path}.{have * 2}.pdf"
        argv = ["qpdf", "--empty", "--warning-exit-0", "--pages", many, "1-z", many, "1-z", "--", doubled]
        if subprocess.run(argv, capture_output=True, timeout=timeout).returncode != 0:
            return None
        many, have = doubled, have * 2
    argv = ["qpdf", "--empty", "--warning-exit-0", "--pages", many, f"1-{pages}", "--", path]
    if subprocess.run(argv, capture_output=True, timeout=timeout).returncode != 0:
        return None
    return path


# The large-document runs: title, pages, our program (beside pdfprobe) and arguments.
LARGE_RUNS = [
    ("thumbnails (500 pages)", 500, "pdfprobe-viewer", ["viewer-thumbs"],
     ["mutool", "draw", "-q", "-r", "19.2", "-F", "ppm", "-o", "/dev/null"]),
    ("scroll (1,000 pages)", 1000, "pdfprobe-viewer", ["viewer-scroll"],
     ["mutool", "draw", "-q", "-w", "984", "-F", "ppm", "-o", "/dev/null"]),
    ("document window (500)", 500, "docwindow-probe", [],
     ["mutool", "draw", "-q", "-w", "984", "-F", "ppm", "-o", "/dev/null"]),
    ("document window (2,000)", 2000, "docwindow-probe", [],
     ["mutool", "draw", "-q", "-w", "984", "-F", "ppm", "-o", "/dev/null"]),
]


def large_documents(args, make_document, scratch, tools, results):
    """Lines reporting the thumbnail, scroll and document-window runs on the large
    documents make_document(pages, path) makes; (seconds, peak KiB) of each run go to
    results[(title, tool)]."""
    lines = []
    timeout = max(args.timeout, 600)
    header = f"{'large document':<24} {'tool':<16} {'seconds':>9} {'peak MB':>9}"
    lines += [header, "-" * len(header)]
    made = {}
    for title, pages, program, ours, theirs in LARGE_RUNS:
        ours_path = sibling(args.probe, program)
        if pages not in made:
            made[pages] = make_document(pages, f"{scratch}/doc{pages}.pdf")
        path = made[pages]
        if not path:
            lines.append(f"{title:<24} (the document could not be made)")
            continue
        for tool, argv in ((program, [ours_path] + ours + [path] if ours_path else None),
                           ("mutool draw", theirs + [path] if tools["mutool"] else None)):
            if argv is None:
                lines.append(f"{title:<24} {tool:<16} (missing)")
                continue
            if program == "docwindow-probe" and tool == program:
                argv += ["1000", "800"]
            result = run_measured(argv, timeout)
            if result is None:
                lines.append(f"{title:<24} {tool:<16} failed")
                continue
            results[(title, "ours" if tool == program else "peer")] = result[:2]
            lines.append(f"{title:<24} {tool:<16} {result[0]:>9.2f} {result[1] / 1024:>9.1f}")
            # The window probe reports its start by phase, its first render, its
            # scroll, how resident memory went and where it is at the end.
            for phase in re.findall(r"^(first render|scroll): ([0-9.]+) ms", result[2], re.M):
                lines.append(f"{'':<24} {'  ' + phase[0]:<16} {float(phase[1]) / 1000:>9.2f}")
            for line in re.findall(r"^((?:start|memory): .*)$", result[2], re.M):
                lines.append(f"{'':<24}   {line}")
            resident = re.findall(r"^resident after page ([0-9]+): ([0-9.]+) MB", result[2], re.M)
            if resident:
                lines.append(f"{'':<24}   resident MB after pages " +
                             ", ".join(f"{n}: {float(mb):.0f}" for n, mb in resident))
    return lines


def first_renders(args, files, tools, count=10):
    """(lines, ours ms list, peer ms list): the window from the open request to the first
    complete render of page 1 (docwindow-probe --first-render, its own figure and the
    whole process) against mutool draw of page 1 984 pixels wide (whole process), on
    the first `count` files both open."""
    window = sibling(args.probe, "docwindow-probe")
    if not window or not tools["mutool"]:
        return ["open to first render: docwindow-probe or mutool missing"], [], []
    header = f"{'open to first render':<40} {'ours ms':>8} {'process':>8} {'mutool':>8}"
    lines = [header, "-" * len(header)]
    ours_all, peer_all = [], []
    for pdf in files:
        if len(ours_all) >= count:
            break
        ours = run_measured([window, pdf, "1000", "800", "--first-render"], args.timeout)
        start = time.perf_counter()
        theirs = execute(["mutool", "draw", "-q", "-w", "984", "-F", "ppm", "-o", "/dev/null", pdf, "1"],
                         args.timeout, False)
        peer = (time.perf_counter() - start) * 1000
        if not ours or theirs is None or theirs[0] != 0:
            continue
        found = re.findall(r"^first render: ([0-9.]+) ms", ours[2], re.M)
        if not found:
            continue
        ours_all.append(float(found[0]))
        peer_all.append(peer)
        lines.append(f"{Path(pdf).name[:40]:<40} {float(found[0]):>8.1f} {ours[0] * 1000:>8.1f} {peer:>8.1f}")
    return lines, ours_all, peer_all


def ratio_text(ours, peer):
    return f"{ours / peer:.2f}x" if ours and peer else "-"


def summary_table(tallies, viewer, viewer_own, large, first=None):
    """The issue's table: each row ours against the peer, the ratio and the goal."""
    def per_file(task, tool):
        t = tallies.get((task, tool))
        return 1000 * t.seconds / t.ok if t and t.ok else None

    def ms(value):
        return f"{value:.1f} ms/file" if value is not None else "-"

    def ratio(task, tool, peer):
        a, b = tallies.get((task, tool)), tallies.get((task, peer))
        if not a or not b:
            return "-"
        text, count = common_ratio(a, b)
        return f"{text} ({count} files)" if count else "-"

    rows = []
    ours, peer = per_file("render first page", "pdfprobe"), per_file("render first page", "mutool draw")
    rows.append(("render first page, whole process", ms(ours), f"mutool draw {ms(peer)}",
                 ratio("render first page", "pdfprobe", "mutool draw"), "<= 1.2x"))
    own_ours, own_peer = viewer_own["pdfprobe"] / 1000, viewer_own["mutool draw"] / 1000
    rows.append(("viewer first page, each tool's own page time",
                 f"{own_ours:.2f} s / {viewer['pdfprobe'].ok} pages" if viewer["pdfprobe"].ok else "-",
                 f"mutool {own_peer:.2f} s" if viewer["mutool draw"].ok else "-",
                 ratio_text(own_ours, own_peer), "<= 1.2x"))
    ours, peer = per_file("text of all pages", "pdfprobe"), per_file("text of all pages", "pdftotext")
    rows.append(("text of all pages", ms(ours), f"pdftotext {ms(peer)}",
                 ratio("text of all pages", "pdfprobe", "pdftotext"), "<= 1.5x"))
    ours = per_file("open + full save", "pdfprobe")
    clean, qpdf = per_file("open + full save", "mutool clean"), per_file("open + full save", "qpdf")
    rows.append(("open + full save", ms(ours),
                 f"mutool clean {clean:.1f}, qpdf {qpdf:.1f}" if clean is not None and qpdf is not None else "-",
                 ratio("open + full save", "pdfprobe", "qpdf") + " qpdf", "<= 1.0x qpdf"))
    for title, label, peer_label, goal in (
            ("thumbnails (500 pages)", "thumbnails, 500 pages", "mutool", "<= 1.2x, <= 1.5x memory"),
            ("scroll (1,000 pages)", "scroll through 1,000 pages", "mutool", "<= 1.5x, under 300 MB"),
            ("document window (500)", "document window, 500 pages, Page Down", "mutool -w 984",
             "<= 1.5x, under 300 MB"),
            ("document window (2,000)", "document window, 2,000 pages", "mutool -w 984",
             "<= 1.5x, under 300 MB")):
        a, b = large.get((title, "ours")), large.get((title, "peer"))
        ratio = "-"
        if a and b:
            ratio = f"{ratio_text(a[0], b[0])}, {ratio_text(a[1], b[1])} memory"
        rows.append((label, f"{a[0]:.2f} s, {a[1] / 1024:.0f} MB" if a else "-",
                     f"{peer_label} {b[0]:.2f} s, {b[1] / 1024:.0f} MB" if b else "-", ratio, goal))
    if first and first[0]:
        ours, peer = first
        rows.append((f"open to first complete render, {len(ours)} files",
                     f"{min(ours):.0f}-{max(ours):.0f} ms", f"mutool page 1 whole process {min(peer):.0f}-{max(peer):.0f} ms",
                     ratio_text(sum(ours), sum(peer)), "<= 1.5x"))
    widths = [max(len(str(row[i])) for row in rows + [("task", "ours", "peer", "ratio", "goal")]) for i in range(5)]
    lines = ["| " + " | ".join(f"{h:<{w}}" for h, w in zip(("task", "ours", "peer", "ratio", "goal"), widths)) + " |",
             "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    for row in rows:
        lines.append("| " + " | ".join(f"{c:<{w}}" for c, w in zip(row, widths)) + " |")
    return lines


def combine_sources(files, scratch, timeout):
    """50 files of 200 pages each, cut from one document of the corpus pages."""
    every = build_document(files, 50 * 200, scratch + "/p10000.pdf", timeout, False)
    if not every:
        return []
    sources = []
    for k in range(50):
        part = f"{scratch}/combine-{k + 1}.pdf"
        argv = ["qpdf", "--empty", "--warning-exit-0", "--pages", every, f"{k * 200 + 1}-{k * 200 + 200}", "--", part]
        if subprocess.run(argv, capture_output=True, timeout=timeout).returncode == 0:
            sources.append(part)
    return sources


def page_operations(args, files, scratch, tools):
    """Lines comparing the page operations (each with a full save) with qpdf: 50 files of
    200 corpus pages combined by appprobe's combiner; by pdfprobe pages, a 500-page
    document split into single pages and 200 pages inserted into a 500-page document
    after its page 250; by appprobe's Split Document, a 1,000-page document split into
    single pages and into 10-page parts; and the split by file size (1 MB parts) of
    1,000 pages and of the same pages four times, whose time ratio shows that the size
    split takes time in proportion to the pages (qpdf has no size split)."""
    if not tools["qpdf"]:
        return ["page operations: qpdf (missing) is the peer"]
    timeout = max(args.timeout, 600)
    # Whole documents of thousands of pages: qpdf needs about 5 GB for the combine,
    # so these runs go without the per-file memory limit.
    LIMITS["memory_mib"] = 0
    sources = combine_sources(files, scratch, timeout)
    appprobe = sibling(args.probe, "appprobe") or "appprobe"
    big = build_document(files, 500, scratch + "/p500.pdf", timeout, False)
    small = build_document(files, 200, scratch + "/p200.pdf", timeout, False)
    thousand = build_document(files, 1000, scratch + "/p1000.pdf", timeout, False)
    if not big or not small or not thousand:
        return ["page operations: qpdf could not build the 500-, 200- and 1,000-page documents"]
    # The same page mix four times (one font shared by all its pages).
    four = scratch + "/p4000.pdf"
    subprocess.run(["qpdf", "--empty", "--warning-exit-0", "--pages"] + [thousand, "1-z"] * 4 + ["--", four],
                   capture_output=True, timeout=timeout)
    split_dir = scratch + "/split"
    os.makedirs(split_dir, exist_ok=True)

    def fresh(name):
        """An empty folder for the parts of one run."""
        folder = f"{split_dir}/{name}"
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        return folder

    runs = [
        (f"combine ({len(sources)} x 200 pages)",
         lambda: [appprobe, "combine", scratch + "/c.pdf"] + sources,
         lambda: ["qpdf", "--empty", "--warning-exit-0", "--pages"] + [a for f in sources for a in (f, "1-z")]
         + ["--", scratch + "/cq.pdf"]),
        ("split (500 pages)",
         lambda: [args.probe, "pages", "split", big, fresh("p") + "/p"],
         lambda: ["qpdf", "--warning-exit-0", "--split-pages", big, fresh("q") + "/q-%d.pdf"]),
        ("insert (200 into 500)",
         lambda: [args.probe, "pages", "insert", big, small, "250", scratch + "/i.pdf"],
         lambda: ["qpdf", "--warning-exit-0", big, "--pages", big, "1-250", small, "1-z", big, "251-z", "--",
                  scratch + "/iq.pdf"]),
        ("split 1,000 into pages",
         lambda: [appprobe, "split-pages", thousand, fresh("a1"), "1"],
         lambda: ["qpdf", "--warning-exit-0", "--split-pages", thousand, fresh("b1") + "/q-%d.pdf"]),
        ("split 1,000 by 10 pages",
         lambda: [appprobe, "split-pages", thousand, fresh("a10"), "10"],
         lambda: ["qpdf", "--warning-exit-0", "--split-pages=10", thousand, fresh("b10") + "/q-%d.pdf"]),
    ]
    header = f"{'page operation':<24} {'ours s':>11} {'qpdf s':>9} {'ratio':>7}"
    lines = [header, "-" * len(header)]
    for name, ours, theirs in runs:
        a = run(ours(), timeout)
        b = run(theirs(), timeout)
        ratio = f"{a / b:.2f}x" if a and b else "-"
        lines.append(f"{name:<24} {a if a is not None else float('nan'):>11.2f} "
                     f"{b if b is not None else float('nan'):>9.2f} {ratio:>7}")
    lines.append(header_footer_row(args, timeout))
    one = run([appprobe, "split-size", thousand, fresh("s1"), "1"], timeout)
    many = run([appprobe, "split-size", four, fresh("s4"), "1"], timeout) if os.path.exists(four) else None
    ratio = f"{many / one:.2f}x" if one and many else "-"
    lines.append(f"{'size split 1,000/4,000':<24} {one if one is not None else float('nan'):>11.2f} "
                 f"{many if many is not None else float('nan'):>9.2f} {ratio:>7}  (4,000 pages against 1,000; "
                 "goal under 4.5x)")
    return lines


def export_images(args, files, scratch, tools):
    """Lines comparing the page export (appprobe export-images: render, encode and write
    every page as Convert To does) with mutool draw and pdftoppm on a document of 50
    corpus pages that mutool draws, PNG and JPEG at 150 and 300 dpi."""
    appprobe = sibling(args.probe, "appprobe") or "appprobe"
    timeout = max(args.timeout, 600)
    doc = build_document(files, 50, scratch + "/e50.pdf", timeout, True) if tools["qpdf"] else None
    if not doc:
        return ["export images: qpdf could not build the 50-page document"]
    out = scratch + "/export"
    header = f"{'export (50 pages)':<24} {'ours s':>8} {'mutool s':>9} {'ratio':>7} {'pdftoppm s':>11} {'ratio':>7}"
    lines = [header, "-" * len(header)]
    for kind, extension in (("png", "png"), ("jpeg", "jpg")):
        for dpi in ("150", "300"):
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            ours = run([appprobe, "export-images", doc, kind, dpi, f"{out}/a.{extension}"], timeout)
            mutool = run(["mutool", "draw", "-q", "-r", dpi, "-o", f"{out}/m%d.png", doc], timeout) \
                if tools["mutool"] else None
            poppler = run(["pdftoppm", "-r", dpi, "-" + kind, doc, f"{out}/p"], timeout) \
                if shutil.which("pdftoppm") else None

            def cell(value):
                return f"{value:>9.2f}" if value is not None else f"{'-':>9}"

            lines.append(f"{kind + ' ' + dpi + ' dpi':<24} {ours if ours is not None else float('nan'):>8.2f} "
                         f"{cell(mutool)} {ratio_text(ours, mutool):>7} {cell(poppler):>11} "
                         f"{ratio_text(ours, poppler):>7}")
    lines.append("goal: no slower than pdftoppm, within 2x of mutool draw")
    return lines


def header_footer_row(args, timeout):
    """The header/footer element on 1,000 pages (Add pass and full save) against
    qpdf --overlay of a one-page stamp, as pagedesign_bench (built beside pdfprobe
    with the benchmarks target) measures them in one run."""
    bench = sibling(args.probe, "pagedesign_bench")
    name = "header/footer (1,000)"
    if not bench:
        return f"{name:<24} (pagedesign_bench not built: cmake --build build --target pagedesign_bench)"
    result = subprocess.run([bench, "--benchmark_format=json"], capture_output=True, text=True,
                            errors="replace", timeout=timeout)
    match = re.search(r'"ours_ms":\s*([0-9.e+-]+).*?"qpdf_ms":\s*([0-9.e+-]+)', result.stdout, re.S)
    if not match:
        return f"{name:<24} (pagedesign_bench failed)"
    a, b = float(match.group(1)) / 1000, float(match.group(2)) / 1000
    return f"{name:<24} {a:>11.2f} {b:>9.2f} {a / b:>6.2f}x"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--probe", default=find_probe())
    parser.add_argument("--corpus", default=find_corpus())
    parser.add_argument("--dpi", type=int, default=72)
    parser.add_argument("--max-pages", type=int, default=20, help="pages per file for the all-pages tasks")
    parser.add_argument("--timeout", type=float, default=LIMITS["seconds"],
                        help="seconds each tool may spend on one file (all its commands for the file); "
                             "a tool that runs out of time fails that file")
    parser.add_argument("--memory-limit", type=int, default=LIMITS["memory_mib"],
                        help="MiB of data memory each command may use (0: no limit); over it the command fails")
    parser.add_argument("--limit", type=int, default=0, help="only the first N files (0: all)")
    parser.add_argument("--pages-only", action="store_true", help="only the page operations against qpdf")
    parser.add_argument("--export-only", action="store_true",
                        help="only the page export against mutool draw and pdftoppm")
    parser.add_argument("--only", default="",
                        help="comma-separated per-file tasks to run, without the large documents and page operations")
    parser.add_argument("--no-heavy", action="store_true", help="only the corpus, not the heavy documents")
    parser.add_argument("--heavy-only", action="store_true", help="only the heavy documents, not the corpus")
    parser.add_argument("--heavy-distinct", type=int, default=20,
                        help="pages of each heavy kind with resources of their own in the large heavy documents")
    args = parser.parse_args()
    LIMITS["seconds"], LIMITS["memory_mib"] = args.timeout, args.memory_limit
    if not args.probe:
        sys.exit("compare_tools: no pdfprobe found; build it or pass --probe")
    if not args.corpus:
        sys.exit("compare_tools: no corpus found; pass --corpus")

    files = sorted(str(p) for p in Path(args.corpus).rglob("*.pdf"))
    if args.limit:
        files = files[: args.limit]
    tools = {name: shutil.which(name) is not None for name in ("mutool", "qpdf", "pdftotext")}
    missing = [name for name in ("pdfprobe-viewer", "docwindow-probe", "appprobe", "pagedesign_bench")
               if not sibling(args.probe, name)]
    if missing:
        print(f"compare_tools: not built beside {args.probe}: {', '.join(missing)} (make bench builds them)",
              file=sys.stderr)
    if args.pages_only:
        with tempfile.TemporaryDirectory(prefix="compare_tools.") as scratch:
            print("\n".join(page_operations(args, files, scratch, tools)))
        return
    if args.export_only:
        with tempfile.TemporaryDirectory(prefix="compare_tools.") as scratch:
            print("\n".join(export_images(args, files, scratch, tools)))
        return
    only = {name.strip() for name in args.only.split(",") if name.strip()}
    if not args.heavy_only:
        with tempfile.TemporaryDirectory(prefix="compare_tools.") as scratch:
            timeout = max(args.timeout, 600)
            run_suite(args, f"{len(files)} files from {args.corpus}", files, tools, scratch, only,
                      lambda pages, path: build_document(files, pages, path, timeout, tools["mutool"])
                      if tools["qpdf"] else None, True)
    if not args.no_heavy:
        with tempfile.TemporaryDirectory(prefix="compare_tools.heavy.") as scratch:
            heavy = heavy_files(args, scratch)
            if not heavy:
                print("heavy documents: tools/make_heavy_pdf.py could not make them")
                return
            print()
            run_suite(args, f"{len(heavy)} heavy files made by tools/make_heavy_pdf.py (single pages of every kind, "
                      "and damaged copies)", heavy, tools, scratch, only,
                      lambda pages, path: make_heavy(args, pages, path), False)


def make_heavy(args, pages, path, damaged=None):
    """A heavy document of `pages` pages at path (tools/make_heavy_pdf.py, sharing the
    heavy resources beyond --heavy-distinct pages of a kind), with a damaged copy when
    asked; None when it could not be made."""
    argv = [sys.executable, str(ROOT / "tools" / "make_heavy_pdf.py"), "--pages", str(pages),
            "--distinct", str(args.heavy_distinct), "--out", path, "--probe", args.probe]
    if damaged:
        argv += ["--damaged", damaged]
    done = subprocess.run(argv, capture_output=True, text=True, errors="replace")
    if done.returncode != 0:
        print(f"compare_tools: make_heavy_pdf failed: {done.stderr.strip()[-300:]}", file=sys.stderr)
        return None
    return path


def heavy_files(args, scratch):
    """The heavy per-file set: every page of a 60-page heavy document as a file of
    its own, and a copy of each of the first ten without its cross-reference table
    and trailer (rebuilt on open)."""
    whole = make_heavy(args, 60, scratch + "/heavy60.pdf")
    if not whole:
        return []
    folder = scratch + "/heavy"
    os.makedirs(folder, exist_ok=True)
    argv = ["qpdf", "--warning-exit-0", "--object-streams=disable", "--split-pages", whole, folder + "/page-%d.pdf"]
    if subprocess.run(argv, capture_output=True).returncode != 0:
        return []
    pages = sorted(str(p) for p in Path(folder).glob("page-*.pdf"))
    damaged = []
    for pdf in pages[:10]:
        data = Path(pdf).read_bytes()
        at = data.rfind(b"startxref")
        xref = int(data[at + 9:].split()[0]) if at >= 0 else -1
        if 0 < xref < len(data) and data[xref:xref + 4] == b"xref":
            cut = pdf.replace(".pdf", "-damaged.pdf")
            Path(cut).write_bytes(data[:xref])
            damaged.append(cut)
    return pages + damaged


def run_suite(args, title, files, tools, scratch, only, make_large, page_ops):
    """Runs the per-file tasks over the files, the large documents make_large(pages,
    path) makes and (with page_ops) the page operations and the export, and prints the
    detailed lines and the summary table under the title."""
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
    known = {task for task, _, _, _ in tasks} | {"viewer first page"}
    if only - known:
        sys.exit("compare_tools: unknown task " + ", ".join(sorted(only - known)) + "; known: " + ", ".join(sorted(known)))
    if only:
        tasks = [t for t in tasks if t[0] in only]
    viewer_probe = sibling(args.probe, "pdfprobe-viewer")
    tallies = {(task, tool): Tally() for task, tool, _, _ in tasks}
    # Viewer first page: wall time and the tools' own page times.
    viewer = {"pdfprobe": Tally(), "mutool draw": Tally()}
    viewer_own = {"pdfprobe": 0.0, "mutool draw": 0.0}
    # Pages the peer leaves blank (one colour) where ours is not: it skipped
    # the page's work (a function it cannot run), so the times do not compare.
    peer_blank = []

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
                tally.per_file[pdf] = seconds
        if pages >= 1 and tools["mutool"] and viewer_probe and (not only or "viewer first page" in only):
            # Only files both can draw count, so the sums compare the same pages.
            ours = run_measured([viewer_probe, "viewer-page", pdf, "1", dpi, scratch + "/v.ppm"], args.timeout)
            theirs = run_measured(["mutool", "draw", "-q", "-s", "t", "-r", dpi, "-o", scratch + "/m.ppm", pdf, "1"],
                                  args.timeout)
            if ours and theirs and one_colour_ppm(scratch + "/m.ppm") and not one_colour_ppm(scratch + "/v.ppm"):
                peer_blank.append(Path(pdf).name)
                continue
            for name, result, pattern in (("pdfprobe", ours, PROBE_RENDER), ("mutool draw", theirs, MUTOOL_PAGE)):
                if result is None or ours is None or theirs is None:
                    viewer[name].failed += 1
                    continue
                viewer[name].ok += 1
                viewer[name].seconds += result[0]
                viewer_own[name] += page_ms(result[2], pattern)
    print(file=sys.stderr)
    large_results = {}
    large = []
    first = ([], [])
    if not only:
        first_lines, ours_first, peer_first = first_renders(args, files, tools)
        first = (ours_first, peer_first)
        large = first_lines + [""] + large_documents(args, make_large, scratch, tools, large_results)
        if page_ops:
            large += [""] + page_operations(args, files, scratch, tools)
            large += [""] + export_images(args, files, scratch, tools)

    print(f"{title}, {args.dpi} dpi, at most {args.max_pages} pages per file")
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
    if not viewer_probe:
        print(f"{'viewer first page':<20} pdfprobe-viewer (missing beside {args.probe})")
    elif not only or "viewer first page" in only:
        for tool in ("pdfprobe", "mutool draw"):
            t = viewer[tool]
            per_file = 1000 * t.seconds / t.ok if t.ok else 0
            name = "pdfprobe-viewer" if tool == "pdfprobe" else tool
            print(f"{'viewer first page':<20} {name:<14} {t.ok:>5} {t.failed:>7} {t.seconds:>9.2f} {per_file:>9.1f}"
                  f"   own page time {viewer_own[tool] / 1000:.2f} s")
        if peer_blank:
            print(f"viewer first page, left out: {len(peer_blank)} pages mutool draw leaves blank: "
                  + ", ".join(peer_blank))
        if viewer["mutool draw"].seconds and viewer_own["mutool draw"]:
            print(f"viewer first page, pdfprobe-viewer / mutool draw: wall "
                  f"{viewer['pdfprobe'].seconds / viewer['mutool draw'].seconds:.2f}x,"
                  f" own page time {viewer_own['pdfprobe'] / viewer_own['mutool draw']:.2f}x")
    print()
    for line in large:
        print(line)
    print()
    for line in summary_table(tallies, viewer, viewer_own, large_results, first):
        print(line)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
