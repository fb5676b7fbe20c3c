#!/usr/bin/env python3
"""The heavy-document generator's picture cache: an entry is used only once it is whole."""

import multiprocessing
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent.parent / "tools"))
import make_heavy_pdf  # noqa: E402

WHOLE = b"P4\n8 2\n" + bytes(range(200)) * 50


def slow_make(path):
    # Written in pieces, as the external coders write, so another reader can
    # come upon it half made.
    with open(path, "wb") as out:
        for k in range(0, len(WHOLE), 500):
            out.write(WHOLE[k:k + 500])
            out.flush()
            time.sleep(0.01)


def read_entry(folder, queue):
    queue.put(make_heavy_pdf.Cache(folder, None).get("scan", slow_make))


class CacheTest(unittest.TestCase):
    def test_interrupted_make_is_made_again(self):
        def broken(path):
            path.write_bytes(WHOLE[:100])
            raise KeyboardInterrupt

        with tempfile.TemporaryDirectory() as folder:
            with self.assertRaises(KeyboardInterrupt):
                make_heavy_pdf.Cache(folder, None).get("scan", broken)
            # A later run finds the half-written file and has to make it again.
            made = []
            cache = make_heavy_pdf.Cache(folder, None)
            self.assertEqual(cache.get("scan", lambda p: (made.append(p), p.write_bytes(WHOLE))), WHOLE)
            self.assertEqual(len(made), 1)
            # Once whole, it is kept for later runs.
            self.assertEqual(make_heavy_pdf.Cache(folder, None).get("scan", broken), WHOLE)

    def test_runs_at_once_read_whole_entries(self):
        with tempfile.TemporaryDirectory() as folder:
            queue = multiprocessing.Queue()
            runs = [multiprocessing.Process(target=read_entry, args=(folder, queue)) for _ in range(3)]
            for run in runs:
                run.start()
                time.sleep(0.05)
            results = [queue.get(timeout=60) for _ in runs]
            for run in runs:
                run.join()
            self.assertEqual([len(r) for r in results], [len(WHOLE)] * len(runs))
            self.assertTrue(all(r == WHOLE for r in results))


if __name__ == "__main__":
    unittest.main()
