#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/deb-src-line against apt configurations laid out in a scratch root.

The Windows build fetches Qt's source from whatever Debian mirror the
machine's apt names; these are the shapes that configuration takes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "deb-src-line")
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"

DEB822 = """Types: deb
# a comment inside the stanza
URIs: http://mirror.test/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /etc/apt/keyrings/mirror.gpg

Types: deb
URIs: http://mirror.test/debian-security
Suites: bookworm-security
Components: main
"""

CASES = [
    # (what, files under etc/apt (os-release under etc), expected line or None)
    ("a deb822 stanza, its own keyring",
     {"sources.list.d/debian.sources": DEB822},
     "deb-src [signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.test/debian bookworm main"),
    ("a one-line list, options and a trailing slash",
     {"sources.list": "# deb http://old.test/debian bookworm main\n"
                      "deb [arch=amd64 signed-by=/k.gpg] https://one.test/debian/ bookworm main\n"},
     "deb-src [signed-by=/k.gpg] https://one.test/debian bookworm main"),
    ("only the security suite and a disabled stanza",
     {"sources.list.d/a.sources": "Enabled: no\nTypes: deb\nURIs: http://off.test/debian\n"
                                  "Suites: bookworm\nComponents: main\n\n"
                                  "Types: deb\nURIs: http://sec.test/debian-security\n"
                                  "Suites: bookworm-security\nComponents: main\n"},
     None),
    ("a key written out in the stanza, another suite, a cdrom",
     {"sources.list": "deb cdrom:[Debian]/ bookworm main\n"
                      "deb http://other.test/debian trixie main\n",
      "sources.list.d/b.sources": "Types: deb deb-src\nURIs: http://inline.test/debian\n"
                                  "Suites: bookworm\nComponents: main\nSigned-By:\n"
                                  " -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n abc\n"},
     "deb-src [signed-by=%s] http://inline.test/debian bookworm main" % KEYRING),
    ("nothing configured", {}, None),
    # A Debian 13 machine asked for Debian 12's source.
    ("another release's machine, its own mirror",
     {"os-release": 'PRETTY_NAME="Debian GNU/Linux 13 (trixie)"\nVERSION_CODENAME=trixie\n',
      "sources.list.d/debian.sources": DEB822.replace("bookworm", "trixie")},
     "deb-src [signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.test/debian bookworm main"),
    ("another release's machine that names a mirror for the release asked",
     {"os-release": "VERSION_CODENAME=trixie\n",
      "sources.list": "deb http://own.test/debian trixie main\n"
                      "deb http://old.test/debian bookworm main\n"},
     "deb-src [signed-by=%s] http://old.test/debian bookworm main" % KEYRING),
    ("another release's machine with only its security suite",
     {"os-release": "VERSION_CODENAME=trixie\n",
      "sources.list": "deb http://sec.test/debian-security trixie-security main\n"},
     None),
]


class DebSrcLine(unittest.TestCase):
    def test_the_line_comes_from_the_machines_own_mirror(self):
        for what, files, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                for name, text in files.items():
                    path = os.path.join(root, "etc", *([] if name == "os-release" else ["apt"]),
                                        name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                run = subprocess.run([sys.executable, SCRIPT, "--suite", "bookworm", "--root", root],
                                     capture_output=True, text=True, timeout=60)
                if expected is None:
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(run.stdout, "")
                    self.assertEqual(len(run.stderr.strip().splitlines()), 1, run.stderr)
                else:
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(run.stdout.strip(), expected)


if __name__ == "__main__":
    unittest.main()
