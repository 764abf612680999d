#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the game's web site: the page, the program, the pictures of the win
(fetched by the program after its first frame), the tunes, the poster and the
icon in one folder, with a .br and a .gz beside every file that
compression makes smaller, so that a server can send them as they are.

    make_site.py --poster-tiles JSON OUT_DIR PAGE FILE...

PAGE is the page as configured (index.html.in with the sizes filled in,
the program's size left as %RUPINA_WASM_BYTES%, which only the built
program can tell, and the poster's tiles as %RUPINA_POSTER_TILES%, which
JSON holds: where the page lays each tile over the poster); each FILE is
copied under its own name, except the tiles the poster shows: those go,
one after another, into tiles.bin, and the page is told where each lies in
it (%RUPINA_TILE_FILES%: name, first byte, length). One file is one
request: the browser asks for fifteen small files over six connections,
and a slow line pays a round trip for each of the three turns.
"""
import gzip
import json
import os
import re
import shutil
import subprocess
import sys

# A compressed copy is kept only when it is at least this much smaller: the
# pictures and tunes are compressed already, and a copy a few bytes smaller
# is only more for the server to choose between.
WORTHWHILE = 0.95


def without_notes(html):
    """The page as browsers need it: its notes to the next developer, the
    indentation and the blank lines left out. Only whole lines of a script's
    // notes go, and /* */ notes outside scripts: nothing a line of code
    holds is touched."""
    html = re.sub(r"<!--.*?-->\n?", "", html, flags=re.S)
    out, in_script = [], False
    for line in html.split("\n"):
        stripped = line.strip()
        if stripped.startswith("<script"):
            in_script = True
        if stripped.startswith("</script"):
            in_script = False
        if not stripped or (in_script and stripped.startswith("//")):
            continue
        out.append(stripped)
    html = "\n".join(out) + "\n"
    # The style sheet's notes (the script has none of this kind).
    head, sep, rest = html.partition("<script")
    return re.sub(r"/\*.*?\*/\n?", "", head, flags=re.S) + sep + rest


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
    args = sys.argv[1:]
    if len(args) < 4 or args[0] != "--poster-tiles":
        print(__doc__, file=sys.stderr)
        return 2
    tiles_file, out, page, files = args[1], args[2], args[3], args[4:]
    with open(tiles_file, encoding="utf-8") as f:
        tiles = json.load(f)
    # Every tile the poster shows is a file of the site, or the page would
    # wait for a tile that can never come.
    held = {os.path.basename(source) for source in files}
    shown = {t["picture"] for t in tiles}
    missing = sorted(shown - held)
    if missing:
        print("rupina: the poster shows tiles the site does not hold: " + ", ".join(missing),
              file=sys.stderr)
        return 1
    os.makedirs(out, exist_ok=True)
    names, bundle, parts = [], b"", []
    for source in sorted(files, key=os.path.basename):
        name = os.path.basename(source)
        if name in shown:
            with open(source, "rb") as f:
                data = f.read()
            parts.append([name, len(bundle), len(data)])
            bundle += data
            continue
        shutil.copyfile(source, os.path.join(out, name))
        names.append(name)
    write_if_changed(os.path.join(out, "tiles.bin"), bundle)
    names.append("tiles.bin")
    wasm = os.path.join(out, "rupinahp.wasm")
    if not os.path.exists(wasm):
        print("rupina: the site has no rupinahp.wasm", file=sys.stderr)
        return 1
    with open(page, encoding="utf-8") as f:
        html = f.read().replace("%RUPINA_WASM_BYTES%", str(os.path.getsize(wasm)))
    html = html.replace("%RUPINA_POSTER_TILES%", json.dumps(tiles, separators=(",", ":"), sort_keys=True))
    html = html.replace("%RUPINA_TILE_FILES%", json.dumps(parts, separators=(",", ":")))
    html = without_notes(html)
    write_if_changed(os.path.join(out, "index.html"), html.encode("utf-8"))
    names.append("index.html")
    for name in names:
        compressed_copies(os.path.join(out, name))
    # The folder is the site and nothing else: a file an earlier build left
    # would be put on the server with it.
    kept = set(names) | {name + suffix for name in names for suffix in (".br", ".gz")}
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if name not in kept and os.path.isfile(path):
            os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
