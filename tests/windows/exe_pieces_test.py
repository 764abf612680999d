#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""bench/windows.d/exe_pieces.py on a small map in GNU ld's own layout."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "bench", "windows.d", "exe_pieces.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import exe_pieces  # noqa: E402

QT = "/q/install/lib/libQt6Core.a"
GAME = "CMakeFiles/rupinahp.dir/app/main.cpp.obj"
WINDOW = "window/CMakeFiles/rupina_window.dir/src/form.cpp.obj"

# Every kind of line the linker writes that the sums must get right: a
# section name too long for its column (address and size on the next line),
# padding, symbols, sections only reserved at run time, debugging sections,
# and the sections the linker threw away, which come before the map.
MAP = f"""Archive member included to satisfy reference by file (symbol)

{QT}(qstring.cpp.obj)
                              {GAME} (_ZN7QStringC1EPKc)
{QT}(qlocale.cpp.obj)
                              {QT}(qstring.cpp.obj) (_ZN7QLocaleC1Ev)
/q/install/lib/libQt6Gui.a(qimage.cpp.obj)
                              {WINDOW} (_ZN6QImageC1Ev)

Discarded input sections

 .text          0x0000000000000000     0x9000 {QT}(qstring.cpp.obj)
 .text$_ZN7QString6appendERKS_
                0x0000000000000000     0x7000 {QT}(qstring.cpp.obj)

Memory Configuration

Name             Origin             Length             Attributes
*default*        0x0000000000000000 0xffffffffffffffff

Linker script and memory map

                0x0000000140000000                __image_base__ = 0x140000000
LOAD {GAME}
                0x0000000000001000                . = ALIGN (__section_alignment__)

.text           0x0000000140001000     0x4000
 *(.text)
 .text          0x0000000140001000      0x400 {GAME}
                0x0000000140001000                main
 .text$_ZN7QString6appendERKS_
                0x0000000140001400      0x800 {QT}(qstring.cpp.obj)
                0x0000000140001400                _ZN7QString6appendERKS_
 *fill*         0x0000000140001c00      0x200 
 .text          0x0000000140001e00     0x1000 {QT}(qlocale.cpp.obj)
 .text          0x0000000140002e00      0x100 {WINDOW}
 .text          0x0000000140002f00      0xc00 /tmp/ccAbCdEf.ltrans0.ltrans.o

.rdata          0x0000000140005000     0x1000
 .rdata         0x0000000140005000      0x600 /q/install/lib/libQt6Gui.a(qimage.cpp.obj)

.eh_frame
 *(.eh_frame*)

.bss            0x0000000140006000   0x100000
 .bss           0x0000000140006000    0x80000 {GAME}
 COMMON         0x0000000140086000    0x80000 {QT}(qstring.cpp.obj)

.debug_info     0x0000000140200000    0x40000
 .debug_info    0x0000000140200000    0x40000 {GAME}
 .debug_info$wrapped_name
                0x0000000140240000    0x10000 {QT}(qlocale.cpp.obj)

.rsrc           0x0000000140300000      0x400
 .rsrc          0x0000000140300000      0x400 CMakeFiles/rupinahp.dir/app/rupinahp.rc.res
"""


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True, timeout=60)


class ExePieces(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.map = os.path.join(self.scratch.name, "rupinahp.exe.map")
        with open(self.map, "w", encoding="utf-8") as f:
            f.write(MAP)

    def tearDown(self):
        self.scratch.cleanup()

    def test_bytes_in_the_program_by_piece(self):
        self.assertEqual(exe_pieces.sizes(MAP.splitlines()), {
            "rupinahp": 0x400 + 0x400,                 # code and the resources
            "libQt6Core.a": 0x800 + 0x1000,            # the wrapped name and the plain one
            "rupina_window": 0x100,
            "libQt6Gui.a": 0x600,
            "link-time optimised code": 0xc00,
        })

    def test_table_is_largest_first_with_the_total(self):
        out = run(self.map, "--top", "2")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.splitlines(), [
            "       6 KiB  libQt6Core.a",
            "       3 KiB  link-time optimised code",
            "       4 KiB  (3 more)",
            "      13 KiB  in all",
        ])

    def test_why_names_each_member_and_what_asked_for_it(self):
        cases = [
            ("libQt6Core.a", ["qstring.cpp.obj\t<- rupinahp: main.cpp.obj (_ZN7QStringC1EPKc)",
                              "qlocale.cpp.obj\t<- libQt6Core.a(qstring.cpp.obj) (_ZN7QLocaleC1Ev)"]),
            ("libQt6Gui.a", ["qimage.cpp.obj\t<- rupina_window: form.cpp.obj (_ZN6QImageC1Ev)"]),
        ]
        for library, expected in cases:
            with self.subTest(library=library):
                out = run(self.map, "--why", library)
                self.assertEqual(out.returncode, 0, out.stderr)
                self.assertEqual(out.stdout.splitlines(), expected)

    def test_bad_input_is_one_line_and_exit_1(self):
        not_a_map = os.path.join(self.scratch.name, "notes.txt")
        with open(not_a_map, "w", encoding="utf-8") as f:
            f.write("Archive member included to satisfy reference by file (symbol)\n")
        cases = [
            ("a missing file", [os.path.join(self.scratch.name, "none.map")], "cannot read"),
            ("not a map", [not_a_map], "is not a linker map"),
            ("a library the program does not hold", [self.map, "--why", "libQt6Sql.a"],
             "no member of libQt6Sql.a"),
        ]
        for what, args, says in cases:
            with self.subTest(what):
                out = run(*args)
                self.assertEqual(out.returncode, 1)
                self.assertEqual(out.stdout, "")
                lines = out.stderr.splitlines()
                self.assertEqual(len(lines), 1, out.stderr)
                self.assertIn(says, lines[0])


if __name__ == "__main__":
    unittest.main()
