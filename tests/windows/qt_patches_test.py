#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/qt.sh's patch folder and stamp, on a small tree standing in for Qt's
source.

Every Qt we cross-build is Debian's source with our fixes applied: the shared
ones first, then the kind's own, each folder in name order, to a fresh copy;
one that no longer applies stops the build. A Qt is built again exactly when
the content of what it is made from changes."""
import difflib
import os
import shutil
import subprocess
import tempfile
import unittest

QT_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "qt.sh")
VERSION = "6.4.2+dfsg-10"

PRISTINE = "one\ntwo\nthree\nfour\nfive\nsix\nseven\n"
PATCHED = PRISTINE.replace("two", "Two")


def diff(old, new, name="src/a.txt"):
    """A fix as the folder keeps it: its reason, then a unified diff of one file."""
    lines = difflib.unified_diff(old.splitlines(True), new.splitlines(True),
                                 "a/" + name, "b/" + name)
    return "Why this fix, in words.\n\n" + "".join(lines)


# Each patch needs the one before it: applied in any other order, one fails.
COMMON = {
    "01-first.patch": diff(PRISTINE, PRISTINE.replace("two", "TWO")),
    "02-second.patch": diff(PRISTINE.replace("two", "TWO"), PRISTINE.replace("two", "TWO 2")),
}
WINDOWS = {
    "01-own.patch": diff(PRISTINE.replace("two", "TWO 2"), PATCHED),
}


class Tree:
    """A checkout with a fetched 'Qt source', patch folders and options."""

    def __init__(self, root):
        self.root = root
        src = os.path.join(root, "build", "qt-source", "qt6-base-" + VERSION.rsplit("-", 1)[0])
        self.write(os.path.join(src, "src", "a.txt"), PRISTINE)
        self.write(os.path.join(src, ".rupina-pristine"), "")
        self.pristine = src
        for name, text in COMMON.items():
            self.write(self.path("scripts/qt-patches/common", name), text)
        for name, text in WINDOWS.items():
            self.write(self.path("scripts/qt-patches/windows", name), text)
        self.write(self.path("cmake/windows-qt-options.cmake"), "set(A 1)\n")
        self.write(self.path("cmake/qt-trimmed-features.cmake"), "set(F 1)\n")
        self.write(self.path("cmake/host-qt-options.cmake"), "set(H 1)\n")
        self.write(self.path("cmake/mingw-w64.cmake"), "set(T 1)\n")
        self.write(self.path("host/.rupina-qt"), "host 1\n")

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    @staticmethod
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run(self, command):
        script = 'source "$1"; RUPINA_ROOT="$2"; RUPINA_QT_HOST_PATH="$2/host"; ' + command
        return subprocess.run(["bash", "-c", script, "qt", QT_SH, self.root],
                              capture_output=True, text=True, timeout=60)

    def patched(self, kind):
        dest = self.path("out", kind)
        run = self.run('_rupina_qt_patched_source %s "%s"' % (kind, dest))
        return run, dest

    def stamp(self, kind="windows", *args):
        run = self.run("_rupina_qt_stamp %s %s" % (kind, " ".join(args)))
        if run.returncode != 0:
            raise AssertionError(run.stderr)
        return run.stdout.strip()


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class QtPatches(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.tree = Tree(self.root)

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_the_shared_fixes_then_the_kinds_own_in_name_order_on_a_fresh_copy(self):
        run, dest = self.tree.patched("windows")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read(os.path.join(dest, "src", "a.txt")), PATCHED)
        self.assertFalse(os.path.exists(os.path.join(dest, ".rupina-pristine")))
        self.assertEqual(read(os.path.join(self.tree.pristine, "src", "a.txt")), PRISTINE)
        # Made again, it starts from the pristine tree, not from the last copy.
        run, dest = self.tree.patched("windows")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read(os.path.join(dest, "src", "a.txt")), PATCHED)
        # The host tools take none of the target Qts' fixes.
        run, dest = self.tree.patched("host")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read(os.path.join(dest, "src", "a.txt")), PRISTINE)

    def test_a_fix_that_no_longer_applies_stops_with_one_line_naming_it(self):
        cases = [
            ("its lines are not in this source",
             diff(PATCHED.replace("four", "vier"), PATCHED.replace("four", "4"))),
            ("it is there already", WINDOWS["01-own.patch"]),
            ("it applies only if a line of its context is ignored",
             diff(PATCHED.replace("one", "ONE"),
                  PATCHED.replace("one", "ONE").replace("four", "4"))),
        ]
        for what, text in cases:
            with self.subTest(what):
                name = "scripts/qt-patches/windows/02-stale.patch"
                self.tree.write(self.tree.path(name), text)
                run, dest = self.tree.patched("windows")
                self.assertNotEqual(run.returncode, 0)
                lines = [l for l in run.stderr.splitlines() if l.startswith("rupina:")]
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertIn(name, lines[0])
                self.assertFalse(os.path.exists(dest), "a half-patched tree was left")
                self.assertEqual(read(os.path.join(self.tree.pristine, "src", "a.txt")), PRISTINE)

    def test_the_stamp_follows_the_content_of_what_the_qt_is_made_from(self):
        before = self.tree.stamp()
        self.assertTrue(before.startswith(VERSION + " "), before)
        self.assertEqual(self.tree.stamp(), before)
        changes = [
            # (what, change, builds again)
            ("a word of a fix's reason", ("scripts/qt-patches/common/01-first.patch",
                                          COMMON["01-first.patch"].replace("words", "word")), True),
            ("a line of the kind's own fix", ("scripts/qt-patches/windows/01-own.patch",
                                              WINDOWS["01-own.patch"].replace("Two", "Tw0")), True),
            ("a new fix", ("scripts/qt-patches/windows/03-new.patch", "x\n"), True),
            ("an option", ("cmake/windows-qt-options.cmake", "set(A 2)\n"), True),
            ("the features both Qts leave out", ("cmake/qt-trimmed-features.cmake", "set(F 2)\n"), True),
            ("the toolchain", ("cmake/mingw-w64.cmake", "set(T 2)\n"), True),
            ("the host tools", ("host/.rupina-qt", "host 2\n"), True),
            ("the host tools' options, seen through their stamp only",
             ("cmake/host-qt-options.cmake", "set(H 2)\n"), False),
            ("another kind's fix", ("scripts/qt-patches/web/01-web.patch", "x\n"), False),
            ("a file beside the fixes that is no patch",
             ("scripts/qt-patches/windows/README", "x\n"), False),
        ]
        for what, (name, text), again in changes:
            with self.subTest(what):
                path = self.tree.path(name)
                old = read(path) if os.path.exists(path) else None
                self.tree.write(path, text)
                (self.assertNotEqual if again else self.assertEqual)(self.tree.stamp(), before)
                if old is None:
                    os.remove(path)
                else:
                    self.tree.write(path, old)
                self.assertEqual(self.tree.stamp(), before)
        # The same fixes in another order are another Qt.
        common = self.tree.path("scripts/qt-patches/common")
        os.rename(os.path.join(common, "01-first.patch"), os.path.join(common, "03-first.patch"))
        self.assertNotEqual(self.tree.stamp(), before)
        # So are other CMake arguments.
        os.rename(os.path.join(common, "03-first.patch"), os.path.join(common, "01-first.patch"))
        self.assertEqual(self.tree.stamp(), before)
        self.assertNotEqual(self.tree.stamp("windows", "-DFEATURE_x=ON"), before)


if __name__ == "__main__":
    unittest.main()
