#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the game's web site: the page, the program, the pictures of the win
(fetched by the program after its first frame), the tunes, the poster and the
icon in one folder, with a .br and a .gz beside every file that
compression makes smaller, so that a server can send them as they are.

    make_site.py OUT_DIR PAGE FILE...

PAGE is the page as configured (index.html.in with the sizes filled in,
the program's size left as %RUPINA_WASM_BYTES%, which only the built
program can tell); each FILE is copied under its own name.
"""
import gzip
import os
import shutil
import subprocess
import sys

# A compressed copy is kept only when it is at least this much smaller: the
# pictures and tunes are compressed already, and a copy a few bytes smaller
# is only more for the server to choose between.
WORTHWHILE = 0.95


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def compressed_copies(path):
    with open(path, "rb") as f:
        data = f.read()
    # No name or time in the header: the same file gives the same bytes.
    copies = {".gz": gzip.compress(data, compresslevel=9, mtime=0)}
    brotli = subprocess.run(["brotli", "-c", "-q", "11", path], check=True,
                            stdout=subprocess.PIPE).stdout
    copies[".br"] = brotli
    for suffix, packed in copies.items():
        target = path + suffix
        if len(packed) <= WORTHWHILE * len(data):
            write_if_changed(target, packed)
        elif os.path.exists(target):
            os.remove(target)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out, page, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    names = []
    for source in files:
        name = os.path.basename(source)
        shutil.copyfile(source, os.path.join(out, name))
        names.append(name)
    wasm = os.path.join(out, "rupinahp.wasm")
    if not os.path.exists(wasm):
        print("rupina: the site has no rupinahp.wasm", file=sys.stderr)
        return 1
    with open(page, encoding="utf-8") as f:
        html = f.read().replace("%RUPINA_WASM_BYTES%", str(os.path.getsize(wasm)))
    write_if_changed(os.path.join(out, "index.html"), html.encode("utf-8"))
    names.append("index.html")
    for name in names:
        compressed_copies(os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
