# SPDX-License-Identifier: MIT
"""Regenerates every generated file under assets/ from the drawing scripts
beside this file, and writes a contact sheet for a person to look at.

    python3 assets/src/build.py --assets assets --sheet build/contact-sheet.png

Pictures go to assets/pictures, desktop icons to assets/icons, tunes to
assets/sounds, the game's two font subsets and their licences to assets/fonts. The output is the same on every run with the same Debian
tools: every random choice is seeded."""

from __future__ import annotations

import argparse
import itertools
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import characters  # noqa: E402
import finished  # noqa: E402
import fonts  # noqa: E402
import icon  # noqa: E402
import main_picture  # noqa: E402
import tunes  # noqa: E402

TILE_W, TILE_H = 200, 133
PREVIEW = (47, 31)
# The finished picture is shown large, on its own, after the win: it keeps
# the finest encoding.
JPEG = dict(format="JPEG", quality=93, subsampling=0, optimize=False, progressive=False)
# The sixteen tiles are never drawn larger than 0.59 of their size on a plain
# screen (1.17 on a doubled one), and they are most of what the web page
# fetches before the board appears. The picture is drawn in flat colours
# with small bright details (the yellow sail, the lupins, the tree trunks),
# which halving the chroma washes out: full chroma at quality 69 costs the
# same bytes as quality 80 with halved chroma and keeps them. Optimized
# Huffman tables cost the decoder nothing; baseline rather than progressive,
# because the desktop and web decoders read baseline fastest.
TILE_JPEG = dict(format="JPEG", quality=69, subsampling=0, optimize=True, progressive=False)


def save_jpeg(img: Image.Image, path: str, settings=JPEG):
    img.convert("RGB").save(path, **settings)


def cut_tiles(main: Image.Image):
    """Tile k is row k div 4, column k mod 4; k = 15 is the final piece."""
    return [main.crop(((k % 4) * TILE_W, (k // 4) * TILE_H, (k % 4 + 1) * TILE_W, (k // 4 + 1) * TILE_H))
            for k in range(16)]


def preview_difference(tiles):
    """Smallest mean absolute difference (0-255, over RGB) between any two of
    tiles 0-14 scaled to the preview size, and the pair."""
    small = [np.asarray(t.convert("RGB").resize(PREVIEW, Image.BILINEAR), np.float32) for t in tiles[:15]]
    best = (1e9, None)
    for i, j in itertools.combinations(range(15), 2):
        d = float(np.mean(np.abs(small[i] - small[j])))
        best = min(best, (d, (i, j)))
    return best


def encode_mp3(buf, path: str, bitrate: int):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "tune.wav")
        tunes.write_wav(wav, buf)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(bitrate), "-m", "j", wav, path],
                       check=True)


def font(size: int, bold: bool = True):
    path, index = fonts.locate("Noto Sans CJK JP", "Bold" if bold else "Regular")
    return ImageFont.truetype(path, size, index=index)


def gif_on(path: str, colour) -> Image.Image:
    g = Image.open(path).convert("RGBA")
    bg = Image.new("RGBA", g.size, colour + (255,))
    bg.alpha_composite(g)
    return bg


def window_mock(tiles, finished_img, shuffled: bool) -> Image.Image:
    """The game window at 96 dpi (twips / 15), before the win (cyan) or
    after it (black), for judging the pictures in place."""
    px = lambda v: round(v / 15)  # noqa: E731
    win = Image.new("RGB", (px(11895), px(8115)), (0, 255, 255) if shuffled else (0, 0, 0))
    d = ImageDraw.Draw(win)
    order = [3, 0, 6, 1, 4, 9, 2, 7, 8, 5, 10, 11, 12, 13, 14, None] if shuffled else list(range(15)) + [15]
    for i in range(16):
        x, y = px(1140 + 1740 * (i % 4)), px(1680 + 1170 * (i // 4))
        w, h = px(1755), px(1185)
        k = order[i]
        if k is not None:
            win.paste(tiles[k].resize((w, h), Image.BILINEAR), (x, y))
            d.rectangle([x, y, x + w - 1, y + h - 1], outline=(0, 0, 0))
    if shuffled:
        for i in range(15):
            x, y = px(8370 + 705 * (i % 4)), px(1860 + 465 * (i // 4))
            w, h = px(705), px(465)
            win.paste(tiles[i].resize((w, h), Image.BILINEAR), (x, y))
            d.rectangle([x, y, x + w - 1, y + h - 1], outline=(0, 0, 0))
        d.text((px(8910), px(3780)), "こんなふうに", font=font(17), fill=(255, 255, 0))
    else:
        win.paste(finished_img.resize((px(3135), px(4695)), Image.BILINEAR), (px(8100), px(1680)))
    d.text((px(1110), px(270)), "ルピナを完成させてください" if shuffled else "おめでとう！！",
           font=font(30), fill=(255, 255, 0))
    d.text((px(3420), px(990)), "０ 分 ０ 秒", font=font(19), fill=(0, 0, 255))
    return win


def contact_sheet(out_dir: str, path: str, main: Image.Image, tiles, finished_img, rendered_icons, diff):
    pic = os.path.join(out_dir, "pictures")
    sheet = Image.new("RGB", (1820, 2000), (246, 246, 242))
    d = ImageDraw.Draw(sheet)
    d.text((24, 14), "ルピナ — picture assets (generated by scripts/make-assets)", font=font(30), fill=(20, 40, 90))

    def label(x, y, text):
        d.text((x, y), text, font=font(17), fill=(60, 60, 60))

    main_back = Image.open(os.path.join(pic, "tile00.jpg"))  # noqa: F841 (decodes)
    label(24, 64, "main picture 800×532 (reassembled from the 16 tile JPEGs)")
    whole = Image.new("RGB", (800, 532))
    for k in range(16):
        t = Image.open(os.path.join(pic, "final.jpg" if k == 15 else f"tile{k:02d}.jpg"))
        whole.paste(t, ((k % 4) * TILE_W, (k // 4) * TILE_H))
    sheet.paste(whole, (24, 90))
    label(850, 64, "finished picture 353×500")
    sheet.paste(Image.open(os.path.join(pic, "finished.jpg")), (850, 90))
    label(1230, 64, "tiles cut apart (k = 0…14, final)")
    for k in range(16):
        t = Image.open(os.path.join(pic, "final.jpg" if k == 15 else f"tile{k:02d}.jpg")).resize((130, 86))
        x, y = 1230 + (k % 4) * 140, 90 + (k // 4) * 112
        sheet.paste(t, (x, y))
        label(x, y + 86, "final" if k == 15 else f"tile {k}")
    label(1230, 560, f"preview size 47×31; smallest pairwise difference {diff[0]:.1f}")
    label(1230, 582, f"(mean |Δ| over RGB, 0–255) between tiles {diff[1][0]} and {diff[1][1]}")
    for k in range(15):
        t = tiles[k].resize(PREVIEW, Image.BILINEAR)
        sheet.paste(t, (1230 + (k % 4) * 50, 610 + (k // 4) * 34))

    y0 = 770
    label(24, y0, "game window mock-ups (96 dpi): before and after the win")
    sheet.paste(window_mock(tiles, finished_img, True), (24, y0 + 26))
    after = window_mock(tiles, finished_img, False)
    for name, (tx, ty) in (("hanabi0.gif", (420, 570)), ("hanabi1.gif", (6750, 1260)), ("hanabi2.gif", (3750, 60))):
        g = Image.open(os.path.join(pic, name)).convert("RGBA").resize((183, 183), Image.BILINEAR)
        after.paste(g, (round(tx / 15), round(ty / 15)), g)
    k2 = Image.open(os.path.join(pic, "kao2.gif")).convert("RGBA").resize((69, 73), Image.BILINEAR)
    after.paste(k2, (round(9720 / 15), round(6600 / 15)), k2)
    ImageDraw.Draw(after).text((round(10830 / 15) - 300, round(6600 / 15) + 10), "★★ささらぎルピナ★★",
                               font=font(30), fill=(255, 255, 0))
    sheet.paste(after, (24 + 793 + 20, y0 + 26))

    y1 = y0 + 26 + 541 + 24
    label(24, y1, "fireworks A, B, C (GIF, black transparent) on black and on cyan")
    x = 24
    for name in ("hanabi0.gif", "hanabi1.gif", "hanabi2.gif"):
        for colour, dy in (((0, 0, 0), 0), ((0, 255, 255), 280)):
            g = gif_on(os.path.join(pic, name), colour)
            sheet.paste(g, (x, y1 + 26 + dy))
        x += Image.open(os.path.join(pic, name)).width + 16
    label(620, y1, "water drops (GIF, white transparent)")
    label(620, y1 + 486, "large at ½ scale; small at 1:1 on cyan and black")
    big = gif_on(os.path.join(pic, "kao.gif"), (0, 255, 255)).resize((415, 456), Image.LANCZOS)
    sheet.paste(big, (620, y1 + 26))
    sheet.paste(gif_on(os.path.join(pic, "kao2.gif"), (0, 255, 255)), (1050, y1 + 26))
    sheet.paste(gif_on(os.path.join(pic, "kao2.gif"), (0, 0, 0)), (1050, y1 + 150))
    label(1180, y1, "icon (rupina.ico): 256, 48, 32, 24, 16 px")
    ico = Image.open(os.path.join(pic, "rupina.ico"))
    xs = 1180
    for s in (256, 48, 32, 24, 16):
        ico.size = (s, s)
        im = ico.copy().convert("RGBA")
        im.load()
        bg = Image.new("RGBA", im.size, (0, 255, 255, 255))
        bg.alpha_composite(im)
        sheet.paste(bg, (xs, y1 + 26))
        xs += s + 12
    for i, s in enumerate((48, 32, 16)):
        im = rendered_icons[s].resize((s * 3, s * 3), Image.NEAREST)
        bg = Image.new("RGBA", im.size, (255, 255, 255, 255))
        bg.alpha_composite(im)
        sheet.paste(bg, (1180 + i * 160, y1 + 330))
    label(1180, y1 + 310, "48, 32, 16 px enlarged ×3")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    sheet.save(path, optimize=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True, help="the assets/ folder to fill")
    ap.add_argument("--sheet", required=True, help="where to write the contact sheet PNG")
    ap.add_argument("--no-sound", action="store_true", help="skip the tunes (they take a while)")
    ap.add_argument("--fonts-only", action="store_true", help="make the font subsets and nothing else")
    args = ap.parse_args()
    out = args.assets
    pic = os.path.join(out, "pictures")
    for sub in ("pictures", "icons", "sounds", "reference"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)

    print("font subsets", flush=True)
    try:
        for path in fonts.make(os.path.join(out, ".."), os.path.join(out, "fonts")):
            print(f"  {os.path.relpath(path, out)}: {os.path.getsize(path)} bytes")
    except fonts.FontError as e:
        sys.exit(f"make-assets: {e}")
    if args.fonts_only:
        return

    print("main picture and tiles", flush=True)
    main_img = main_picture.make()
    # The whole picture, lossless, for the test that the tiles fit together.
    main_img.save(os.path.join(out, "reference", "main-picture.png"), optimize=True)
    tiles = cut_tiles(main_img)
    for k, t in enumerate(tiles):
        save_jpeg(t, os.path.join(pic, "final.jpg" if k == 15 else f"tile{k:02d}.jpg"), TILE_JPEG)
    decoded = [Image.open(os.path.join(pic, "final.jpg" if k == 15 else f"tile{k:02d}.jpg")).convert("RGB")
               for k in range(16)]
    diff = preview_difference(decoded)
    print(f"  smallest pairwise preview difference: {diff[0]:.2f} (tiles {diff[1][0]} and {diff[1][1]})")

    print("finished picture", flush=True)
    fin = finished.make()
    save_jpeg(fin, os.path.join(pic, "finished.jpg"))

    print("fireworks and water drops", flush=True)
    for i, name in enumerate("ABC"):
        characters.to_gif(characters.make_firework(name), (0, 0, 0), os.path.join(pic, f"hanabi{i}.gif"))
    characters.to_gif(characters.make_drop((830, 913)), (255, 255, 255), os.path.join(pic, "kao.gif"))
    characters.to_gif(characters.make_drop((105, 110)), (255, 255, 255), os.path.join(pic, "kao2.gif"))

    print("icon", flush=True)
    rendered = icon.write_ico(os.path.join(pic, "rupina.ico"))
    for s in icon.HICOLOR_SIZES:
        img = rendered.get(s) or icon.render_icon(s)
        rendered[s] = img
        img.save(os.path.join(out, "icons", f"rupina-{s}.png"), optimize=True)

    if not args.no_sound:
        print("tunes", flush=True)
        encode_mp3(tunes.game(), os.path.join(out, "sounds", "game.mp3"), 128)
        encode_mp3(tunes.seikou(), os.path.join(out, "sounds", "seikou.mp3"), 160)

    print("contact sheet", flush=True)
    contact_sheet(out, args.sheet, main_img, decoded, fin, rendered, diff)
    print(f"  {args.sheet}")


if __name__ == "__main__":
    main()
