#!/usr/bin/env python3
"""The OCR comparison's command line: which page kinds --kinds draws."""

import argparse
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import ocr_compare  # noqa: E402


class KindsTest(unittest.TestCase):
    def test_named_kinds(self):
        cases = [
            ("grey", ["grey"]),
            ("bilevel", ["bilevel"]),
            ("both", ["grey", "bilevel"]),
            ("bilevel,grey", ["bilevel", "grey"]),
            (" grey , both ", ["grey", "bilevel"]),
            ("grey,grey", ["grey"]),
        ]
        for text, kinds in cases:
            with self.subTest(text=text):
                self.assertEqual(ocr_compare.parse_kinds(text), kinds)

    def test_refused_kinds(self):
        for text in ("", ",", "colour", "grey,colour", "Both"):
            with self.subTest(text=text):
                with self.assertRaisesRegex(argparse.ArgumentTypeError, "grey, bilevel or both"):
                    ocr_compare.parse_kinds(text)


if __name__ == "__main__":
    unittest.main()
