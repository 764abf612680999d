# SPDX-License-Identifier: MIT
"""The two faces the game carries in its resources: small subsets of freely
licensed Debian fonts holding exactly the characters the game can show; and
the face of the web page's one sentence for a browser that cannot run the
game, which a machine without Japanese fonts would otherwise show as boxes.

    Rupina Gothic  (from Noto Sans CJK JP Bold)     the buttons, the title, the caption
    Rupina Pop     (from RocknRoll One)             the clock and the scrolling message
    Rupina Page    (from Noto Sans CJK JP Regular)  the web page's sentence (app/web/)

The characters are read from the game's own sources: every text of the form's
design table, the congratulations the title can turn into, and the digits the
clock can write, half-width and full-width. Each face gets every character, so
whichever face a label uses has them all.

Both sources are under the SIL Open Font License 1.1. A subset is a Modified
Version, which must not use a Reserved Font Name as its name: Noto Sans CJK
reserves "Source", RocknRoll One reserves none. The subsets get names of their
own anyway, so that they never pass for the full fonts (whose names are
trademarks of their makers) and never clash with them when those are
installed. Each face's copyright notice and licence are written beside it."""

from __future__ import annotations

import os
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

# family, style and file of each subset; the font it is cut from, as fontconfig
# names it; and the copyright lines its licence text starts with.
FACES = (
    dict(file="rupina-gothic.otf", family="Rupina Gothic", style="Bold",
         source="Noto Sans CJK JP", source_style="Bold",
         notice="Copyright 2014-2021 Adobe (http://www.adobe.com/), with Reserved Font Name 'Source'.\n"
                "Noto is a trademark of Google Inc.\n"
                "Rupina Gothic is a subset of Noto Sans CJK JP Bold, renamed as the licence asks\n"
                "of a Modified Version."),
    dict(file="rupina-page.otf", family="Rupina Page", style="Regular",
         source="Noto Sans CJK JP", source_style="Regular", texts="page",
         notice="Copyright 2014-2021 Adobe (http://www.adobe.com/), with Reserved Font Name 'Source'.\n"
                "Noto is a trademark of Google Inc.\n"
                "Rupina Page is a subset of Noto Sans CJK JP Regular, renamed as the licence asks\n"
                "of a Modified Version."),
    dict(file="rupina-pop.ttf", family="Rupina Pop", style="Regular",
         source="RocknRoll One", source_style="Regular",
         notice="Copyright 2020 The RocknRoll Project Authors "
                "(https://github.com/fontworks-fonts/RocknRoll).\n"
                "RocknRoll is a trademark of Fontworks Inc.\n"
                "Rupina Pop is a subset of RocknRoll One Regular, renamed so that it never passes\n"
                "for the full font."),
)

# The clock writes its counts in half-width digits; the form starts it at a
# full-width zero. All of both, so any count can be drawn.
DIGITS = "0123456789" + "０１２３４５６７８９"

STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


class FontError(Exception):
    pass


def game_texts(root: str) -> list[str]:
    """Every text the form and the celebration can show, from their sources:
    the string literals with Japanese in them (control names are ASCII, and
    the lines naming the form's faces are left out)."""
    texts = []
    for rel in ("window/src/design.cpp", "effects/include/rupina/effects/win_sequence.hpp"):
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            for line in f:
                if "FontDesign" in line or line.startswith("#include"):
                    continue
                texts += [s for s in STRING.findall(line) if any(ord(c) > 127 for c in s)]
    if not texts:
        raise FontError("found no texts in window/src/design.cpp")
    return texts


def characters(root: str) -> str:
    chars = set(DIGITS) | {" ", "\u3000"}
    for text in game_texts(root):
        chars.update(text)
    return "".join(sorted(chars))


def page_characters(root: str) -> str:
    """Every character of the web page's text for a browser that cannot run
    the game (its element with id "missing"), and the ASCII ones, so that
    the face draws the whole of it alike."""
    with open(os.path.join(root, "app/web/index.html.in"), encoding="utf-8") as f:
        page = f.read()
    found = re.search(r'<div id="missing">(.*?)</div>', page, re.S)
    if not found:
        raise FontError("app/web/index.html.in has no text for a browser that cannot run the game")
    text = re.sub(r"<[^>]*>|@[A-Z_]+@", "", found.group(1))
    chars = {c for c in text if ord(c) > 127} | {chr(c) for c in range(0x20, 0x7f)}
    return "".join(sorted(chars))


def locate(family: str, style: str) -> tuple[str, int]:
    """The file and collection index fontconfig has for a face, or FontError."""
    try:
        out = subprocess.run(["fc-match", "-f", "%{family}\t%{style}\t%{file}\t%{index}",
                              f"{family}:style={style}"], check=True, capture_output=True,
                             text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise FontError(f"fc-match failed ({e}); is fontconfig installed?") from e
    families, styles, path, index = (out.split("\t") + ["", "", "", "0"])[:4]
    if family not in families.split(",") or style not in styles.split(","):
        raise FontError(f'the font "{family} {style}" is not installed '
                        f"(fontconfig offers {families.split(',')[0]} {styles.split(',')[0]} instead)")
    return path, int(index or 0)


def licence_text(path: str) -> str:
    """The SIL Open Font License as the Debian package of the font file gives
    it in its copyright file."""
    try:
        owner = subprocess.run(["dpkg-query", "-S", path], check=True, capture_output=True,
                               text=True).stdout.split(":")[0]
    except (OSError, subprocess.CalledProcessError) as e:
        raise FontError(f"no Debian package owns {path}, so its licence cannot be read") from e
    with open(f"/usr/share/doc/{owner}/copyright", encoding="utf-8") as f:
        paragraphs = [p.splitlines() for p in f.read().split("\n\n")]
    name = None
    for p in paragraphs:
        if p and p[0] == "Files: *":
            name = next((line.split(":", 1)[1].strip() for line in p if line.startswith("License:")), None)
    for p in paragraphs:
        starts = [i for i, line in enumerate(p) if line.startswith("License:")]
        if not starts or name is None or p[starts[0]].split(":", 1)[1].strip() != name:
            continue
        body = [line[1:] for line in p[starts[0] + 1:] if line.startswith(" ")]
        body = ["" if line == "." else line.rstrip() for line in body]
        text = "\n".join(body).strip("\n")
        if "PREAMBLE" in text and "Reserved Font Name" in text:
            if "SIL OPEN FONT LICENSE Version 1.1" not in text:
                text = ("-----------------------------------------------------------\n"
                        "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n"
                        "-----------------------------------------------------------\n\n" + text)
            return text + "\n"
    raise FontError(f"the copyright file of {owner} gives no SIL Open Font License text")


def rename(font: TTFont, family: str, style: str):
    """Gives the subset its own names everywhere a font names itself."""
    postscript = family.replace(" ", "") + "-" + style
    full = f"{family} {style}" if style != "Regular" else family
    name = font["name"]
    keep = {0: None, 13: None, 14: None}
    for record in list(name.names):
        if record.nameID in keep and record.platformID == 3 and record.langID == 0x409:
            keep[record.nameID] = record.toUnicode()
    name.names = []
    records = {0: keep[0], 1: family, 2: style, 3: f"1.000;RUPINA;{postscript}", 4: full,
               5: "Version 1.000", 6: postscript,
               10: "A subset holding only the characters the game rupina shows.",
               13: keep[13], 14: keep[14]}
    for name_id, value in records.items():
        if value:
            name.setName(value, name_id, 3, 1, 0x409)
    if "CFF " in font:
        cff = font["CFF "].cff
        top = cff[cff.fontNames[0]]
        cff.fontNames[0] = postscript
        top.FullName = full
        top.FamilyName = family
        for attr in ("Notice", "Copyright"):
            if hasattr(top, attr):
                setattr(top, attr, keep[0] or "")


def subset(path: str, index: int, chars: str, out: str, face: dict):
    with tempfile.TemporaryDirectory() as tmp:
        text = os.path.join(tmp, "chars.txt")
        cut = os.path.join(tmp, "cut")
        with open(text, "w", encoding="utf-8") as f:
            f.write(chars)
        subprocess.run(["pyftsubset", path, f"--font-number={index}", f"--text-file={text}",
                        "--no-ignore-missing-unicodes", "--name-IDs=*", "--name-languages=0x409",
                        "--no-hinting", "--desubroutinize", "--no-recalc-timestamp",
                        f"--output-file={cut}"], check=True, capture_output=True)
        font = TTFont(cut, recalcTimestamp=False)
        missing = [c for c in chars if ord(c) not in font.getBestCmap()]
        if missing:
            raise FontError(f"{face['source']} lacks {''.join(missing)!r}")
        rename(font, face["family"], face["style"])
        font.save(out)


def make(root: str, out_dir: str) -> list[str]:
    """Writes every face and its licence to out_dir; returns the files written."""
    os.makedirs(out_dir, exist_ok=True)
    chars = {"game": characters(root), "page": page_characters(root)}
    written = []
    for face in FACES:
        path, index = locate(face["source"], face["source_style"])
        target = os.path.join(out_dir, face["file"])
        try:
            subset(path, index, chars[face.get("texts", "game")], target, face)
        except subprocess.CalledProcessError as e:
            raise FontError(f"pyftsubset could not cut {face['source']}: "
                            f"{e.stderr.decode(errors='replace').strip().splitlines()[-1:]}") from e
        licence = os.path.join(out_dir, os.path.splitext(face["file"])[0] + "-LICENSE.txt")
        with open(licence, "w", encoding="utf-8") as f:
            f.write(face["notice"] + "\n\n"
                    "This Font Software is licensed under the SIL Open Font License, Version 1.1.\n"
                    "This license is copied below, and is also available with a FAQ at:\n"
                    "https://openfontlicense.org\n\n" + licence_text(path))
        written += [target, licence]
    return written


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        for f in make(os.path.join(here, "..", ".."), os.path.join(here, "..", "fonts")):
            print(f"  {f}")
    except FontError as e:
        print(f"make-assets: {e}", file=sys.stderr)
        sys.exit(1)
