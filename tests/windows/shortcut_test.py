#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How check_download.py reads the installer's Start-menu shortcut back.

The shortcuts in shortcuts/ are the installer's own, as Wine wrote them: one
installed where it goes by default, one installed into a folder with
Japanese names, a space and an ideographic space, as a player's Japanese
user name puts into every path. Wine's link info holds that path only in
the system's code page, as "???"; the names must come from the link's
Unicode parts."""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_download  # noqa: E402  (beside this file)

CASES = [
    ("programs-folder.lnk", r"C:\users\root\AppData\Local\Programs\rupina"),
    ("japanese-folder.lnk", "C:\\users\\root\\ゲーム\u3000フォルダー\\ルピナ"),
]


class Shortcut(unittest.TestCase):
    def test_target_and_working_folder_are_read_in_full(self):
        for name, folder in CASES:
            with self.subTest(name), open(os.path.join(HERE, "shortcuts", name), "rb") as f:
                link = check_download.parse_lnk(f.read())
                self.assertEqual(link["target"], folder + r"\rupinahp.exe")
                self.assertEqual(link["workdir"], folder)
                self.assertEqual(link["icon"], folder + r"\rupinahp.exe")

    def test_a_file_that_is_no_shortcut_is_refused(self):
        with open(os.path.join(HERE, "shortcuts", "programs-folder.lnk"), "rb") as f:
            data = f.read()
        for broken in (b"", data[:40], b"\0" * 4 + data[4:]):
            with self.subTest(size=len(broken)), self.assertRaises(ValueError):
                check_download.parse_lnk(broken)


if __name__ == "__main__":
    unittest.main()
