#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The web site's maker (app/web/make_site.py): the page as browsers get it,
the poster's layout written into it, and a site folder holding the site and
nothing else."""
import gzip
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MAKER = os.path.join(HERE, "..", "..", "..", "app", "web", "make_site.py")
sys.path.insert(0, os.path.dirname(MAKER))
import make_site  # noqa: E402

PAGE = """<!DOCTYPE html>
<!--
  A note to the next developer.
-->
<html>
<head>
<style>
  /* A note in the style sheet,
     over two lines. */
  body { margin: 0; }
</style>
</head>
<body>
<script>
'use strict';
(function () {
  // A note on a line of its own.
  var home = 'https://example.org/a//b';  // a note after code stays
  var tiles = %RUPINA_POSTER_TILES%;
  var files = %RUPINA_TILE_FILES%;
  var bytes = %RUPINA_WASM_BYTES%;
  var jpeg = /\\.jpg$/;
    // An indented note.
  var half = 1 / 2; /* not a note here: code */
})();
</script>
</body>
</html>
"""


class PageWithoutNotes(unittest.TestCase):
    def test_the_notes_go_and_every_line_of_code_stays(self):
        out = make_site.without_notes(PAGE)
        for note in ("next developer", "in the style sheet", "over two lines", "on a line of its own",
                     "An indented note"):
            with self.subTest(note=note):
                self.assertNotIn(note, out)
        for code in ("body { margin: 0; }", "'use strict';",
                     "var home = 'https://example.org/a//b';  // a note after code stays",
                     "var jpeg = /\\.jpg$/;", "var half = 1 / 2; /* not a note here: code */",
                     "<!DOCTYPE html>", "</html>"):
            with self.subTest(code=code):
                self.assertIn(code + "\n", out)
        self.assertNotIn("\n\n", out)
        self.assertFalse(any(line != line.strip() for line in out.splitlines()))


class MakeSite(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.TemporaryDirectory()
        self.addCleanup(self.top.cleanup)
        self.src = os.path.join(self.top.name, "src")
        self.out = os.path.join(self.top.name, "site")
        os.makedirs(self.src)
        self.page = self.write("index.html.in", PAGE.encode())
        self.wasm = self.write("rupinahp.wasm", b"\0asm" + b"\1" * 4000)
        self.tiles = [self.write("tile01.jpg", os.urandom(2000)), self.write("tile00.jpg", os.urandom(3000))]
        self.layout = self.write("poster.json", json.dumps(
            [{"picture": "tile00.jpg", "x": 1, "y": 2, "w": 3, "h": 4},
             {"picture": "tile01.jpg", "x": 5, "y": 2, "w": 3, "h": 4},
             {"picture": "tile00.jpg", "x": 9, "y": 2, "w": 1, "h": 1}]).encode())

    def write(self, name, data):
        path = os.path.join(self.src, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def make(self, *files):
        return subprocess.run([sys.executable, MAKER, "--poster-tiles", self.layout, self.out,
                               self.page, *files], capture_output=True, text=True)

    def test_the_site_holds_the_page_the_files_and_only_the_copies_worth_having(self):
        os.makedirs(self.out)
        with open(os.path.join(self.out, "poster.jpg"), "wb") as f:
            f.write(b"left by an earlier build")
        result = self.make(self.wasm, *self.tiles)
        self.assertEqual(result.returncode, 0, result.stderr)
        # The tiles are one file, not one each.
        self.assertEqual(sorted(os.listdir(self.out)),
                         ["index.html", "index.html.br", "index.html.gz", "rupinahp.wasm",
                          "rupinahp.wasm.br", "rupinahp.wasm.gz", "tiles.bin"])
        with open(os.path.join(self.out, "index.html"), encoding="utf-8") as f:
            html = f.read()
        self.assertIn('var tiles = [{"h":4,"picture":"tile00.jpg","w":3,"x":1,"y":2},', html)
        self.assertIn("var bytes = 4004;", html)
        self.assertNotIn("next developer", html)
        with open(os.path.join(self.out, "index.html.gz"), "rb") as f:
            self.assertEqual(gzip.decompress(f.read()).decode("utf-8"), html)

    def test_each_tile_is_found_in_the_bundle_where_the_page_is_told(self):
        result = self.make(self.wasm, *self.tiles)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.out, "index.html"), encoding="utf-8") as f:
            html = f.read()
        parts = json.loads(html.split("var files = ", 1)[1].split(";", 1)[0])
        with open(os.path.join(self.out, "tiles.bin"), "rb") as f:
            bundle = f.read()
        self.assertEqual([name for name, _, _ in parts], ["tile00.jpg", "tile01.jpg"])
        for name, first, length in parts:
            with self.subTest(tile=name):
                with open(os.path.join(self.src, name), "rb") as f:
                    self.assertEqual(bundle[first:first + length], f.read())
        self.assertEqual(sum(length for _, _, length in parts), len(bundle))

    def test_a_poster_naming_a_tile_the_site_lacks_is_refused(self):
        result = self.make(self.wasm)
        self.assertEqual(result.returncode, 1)
        self.assertIn("the poster shows tiles the site does not hold: tile00.jpg", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.out, "index.html")))


if __name__ == "__main__":
    unittest.main()
