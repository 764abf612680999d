# SPDX-License-Identifier: MIT
"""Fireworks A, B and C, and the water-drop mascot, as single-frame GIFs with
one transparent colour (black around the fireworks, white around the drop)."""

from __future__ import annotations

import math

import numpy as np
from PIL import Image

from common import fmt, render_svg, rng, svg_doc

# --- Fireworks ---------------------------------------------------------------

# Each burst: rings of (count, inner radius, outer radius, colours inner→outer).
FIREWORKS = {
    "A": dict(size=(132, 132), seed=11, rings=[
        (28, 0.10, 0.47, ["#fff3a0", "#ffb400", "#ff3b1f"]),
        (14, 0.05, 0.26, ["#ffffff", "#ffe066"]),
    ]),
    "B": dict(size=(132, 132), seed=22, rings=[
        (32, 0.10, 0.47, ["#e6fffa", "#3dffb0", "#1f9dff"]),
        (16, 0.05, 0.28, ["#ffffff", "#c18cff", "#ff4fd8"]),
    ]),
    "C": dict(size=(259, 266), seed=33, rings=[
        (44, 0.12, 0.47, ["#fff8d0", "#ffd23f", "#ff5a36", "#ff2d8a"]),
        (30, 0.08, 0.33, ["#e8fbff", "#6fe3ff", "#3b7bff"]),
        (18, 0.03, 0.18, ["#ffffff", "#b8ff5a", "#2fe06a"]),
    ]),
}


def lerp_hex(cols, t):
    t = min(max(t, 0.0), 1.0) * (len(cols) - 1)
    i = min(int(t), len(cols) - 2)
    f = t - i
    a = [int(cols[i][k:k + 2], 16) for k in (1, 3, 5)]
    b = [int(cols[i + 1][k:k + 2], 16) for k in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * f):02x}" for x, y in zip(a, b))


def firework_svg(name: str) -> str:
    spec = FIREWORKS[name]
    w, h = spec["size"]
    r = rng(spec["seed"])
    cx, cy = w / 2, h / 2
    rad = min(w, h) * 0.86  # leaves a clear transparent margin all round
    out = []
    for count, r0, r1, cols in spec["rings"]:
        off = r.uniform(0, math.tau)
        for k in range(count):
            a = off + k * math.tau / count + r.uniform(-0.04, 0.04)
            reach = r1 * r.uniform(0.9, 1.04)
            # Dots along the ray, growing toward its tip: the trail of a star.
            n = 7
            for j in range(n):
                t = (j + 1) / n
                d = (r0 + (reach - r0) * t) * rad
                x, y = cx + math.cos(a) * d, cy + math.sin(a) * d + (t * t) * 0.03 * rad
                dot = (0.006 + 0.016 * t) * rad
                out.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(dot)}" fill="{lerp_hex(cols, t)}"/>')
            # A four-point sparkle at the tip.
            d = reach * rad
            x, y = cx + math.cos(a) * d, cy + math.sin(a) * d + 0.03 * rad
            sp = 0.028 * rad
            out.append(f'<path d="M {fmt(x - sp)} {fmt(y)} L {fmt(x)} {fmt(y - sp * 0.25)} L {fmt(x + sp)} {fmt(y)} '
                       f'L {fmt(x)} {fmt(y + sp * 0.25)} Z M {fmt(x)} {fmt(y - sp)} L {fmt(x + sp * 0.25)} {fmt(y)} '
                       f'L {fmt(x)} {fmt(y + sp)} L {fmt(x - sp * 0.25)} {fmt(y)} Z" fill="#ffffff"/>')
    # Scattered glitter between the rays.
    for _ in range(int(rad / 4)):
        a = r.uniform(0, math.tau)
        d = r.uniform(0.1, 0.45) * rad
        out.append(f'<circle cx="{fmt(cx + math.cos(a) * d)}" cy="{fmt(cy + math.sin(a) * d)}" '
                   f'r="{fmt(0.007 * rad)}" fill="{r.choice(["#ffffff", "#fff2a8", "#ffd0f0"])}"/>')
    out.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(0.035 * rad)}" fill="#fffbe8"/>')
    return svg_doc(w, h, "\n".join(out))


def make_firework(name: str) -> Image.Image:
    w, h = FIREWORKS[name]["size"]
    return render_svg(firework_svg(name), w, h, supersample=3)


# --- The water-drop mascot ------------------------------------------------------

DROP_VIEW = (830, 913)


def drop_svg() -> str:
    w, h = DROP_VIEW
    defs = """
<radialGradient id="dropfill" cx="0.38" cy="0.55" r="0.62">
  <stop offset="0" stop-color="#c9f0ff"/>
  <stop offset="0.45" stop-color="#62c4f5"/>
  <stop offset="1" stop-color="#1f78d1"/>
</radialGradient>
<radialGradient id="cheek" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#ff7aa2" stop-opacity="0.95"/>
  <stop offset="1" stop-color="#ff7aa2" stop-opacity="0"/>
</radialGradient>
<linearGradient id="hand" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#7fd2fa"/>
  <stop offset="1" stop-color="#2f8ae0"/>
</linearGradient>
"""
    drop = ("M 415 40 C 470 150 720 380 720 590 C 720 770 580 880 415 880 "
            "C 250 880 110 770 110 590 C 110 380 360 150 415 40 Z")
    body = [
        # Arms: the right one waving, the left one on the hip.
        '<path d="M 690 560 C 760 520 790 440 770 380" stroke="#14508f" stroke-width="64" '
        'stroke-linecap="round" fill="none"/>',
        '<path d="M 690 560 C 760 520 790 440 770 380" stroke="url(#hand)" stroke-width="44" '
        'stroke-linecap="round" fill="none"/>',
        '<circle cx="768" cy="362" r="44" fill="#7fd2fa" stroke="#14508f" stroke-width="12"/>',
        '<path d="M 140 640 C 70 660 60 720 110 740" stroke="#14508f" stroke-width="64" '
        'stroke-linecap="round" fill="none"/>',
        '<path d="M 140 640 C 70 660 60 720 110 740" stroke="url(#hand)" stroke-width="44" '
        'stroke-linecap="round" fill="none"/>',
        # Feet.
        '<ellipse cx="320" cy="872" rx="74" ry="30" fill="#2f8ae0" stroke="#14508f" stroke-width="12"/>',
        '<ellipse cx="510" cy="872" rx="74" ry="30" fill="#2f8ae0" stroke="#14508f" stroke-width="12"/>',
        # The drop.
        f'<path d="{drop}" fill="url(#dropfill)" stroke="#14508f" stroke-width="16" stroke-linejoin="round"/>',
        # Shine.
        '<path d="M 300 270 C 240 340 190 430 180 520 C 176 560 214 566 226 530 C 246 450 286 370 336 300 '
        'C 356 270 322 250 300 270 Z" fill="#f6fbff" fill-opacity="0.9"/>',
        '<ellipse cx="250" cy="600" rx="22" ry="30" fill="#f6fbff" fill-opacity="0.8"/>',
        # Eyes with sparkles.
        '<ellipse cx="330" cy="560" rx="42" ry="62" fill="#0e2a55"/>',
        '<ellipse cx="520" cy="560" rx="42" ry="62" fill="#0e2a55"/>',
        '<circle cx="344" cy="536" r="17" fill="#fafdff"/>',
        '<circle cx="534" cy="536" r="17" fill="#fafdff"/>',
        '<circle cx="318" cy="590" r="8" fill="#fafdff"/>',
        '<circle cx="508" cy="590" r="8" fill="#fafdff"/>',
        # Eyebrows.
        '<path d="M 290 470 Q 330 448 366 466" stroke="#0e2a55" stroke-width="12" stroke-linecap="round" fill="none"/>',
        '<path d="M 484 466 Q 520 448 560 470" stroke="#0e2a55" stroke-width="12" stroke-linecap="round" fill="none"/>',
        # Cheeks.
        '<ellipse cx="250" cy="660" rx="62" ry="38" fill="url(#cheek)"/>',
        '<ellipse cx="600" cy="660" rx="62" ry="38" fill="url(#cheek)"/>',
        # Open smile with a tongue.
        '<path d="M 355 650 Q 425 760 495 650 Q 425 676 355 650 Z" fill="#8a1030" stroke="#0e2a55" '
        'stroke-width="10" stroke-linejoin="round"/>',
        '<path d="M 392 700 Q 425 684 458 700 Q 425 738 392 700 Z" fill="#ff6f8a"/>',
        # A little lupine sprig in the hair.
        '<path d="M 440 120 Q 470 70 520 60" stroke="#3d8a2c" stroke-width="8" fill="none" stroke-linecap="round"/>',
    ]
    for k, (dx, dy, rr) in enumerate([(520, 60, 14), (534, 46, 12), (508, 44, 12), (528, 28, 10),
                                      (512, 26, 9), (522, 12, 8)]):
        body.append(f'<circle cx="{dx}" cy="{dy}" r="{rr}" fill="#9b5fe0" stroke="#5b2a9e" stroke-width="3"/>')
    return svg_doc(w, h, "\n".join(body), defs)


def make_drop(size) -> Image.Image:
    w, h = size
    svg = drop_svg()
    # Keep the drawing's proportions, centred in the requested size.
    vw, vh = DROP_VIEW
    svg = svg.replace(f'width="{vw}" height="{vh}" viewBox="0 0 {vw} {vh}"',
                      f'width="{w}" height="{h}" viewBox="-20 -20 {vw + 40} {vh + 40}"', 1)
    return render_svg(svg, w, h, supersample=2 if w > 300 else 4)


# --- GIF encoding ---------------------------------------------------------------

def to_gif(img: Image.Image, key: tuple[int, int, int], path: str, threshold: int = 110):
    """Writes an RGBA picture as a single-frame GIF whose one transparent
    colour is `key`: pixels more transparent than `threshold` take the key;
    the rest keep their own colour, never exactly the key."""
    a = np.asarray(img, dtype=np.uint8)
    opaque = a[..., 3] >= threshold
    rgb = a[..., :3].astype(np.int16)
    # Keep visible pixels off the key colour, so only the surround is see-through.
    same = np.all(rgb == np.array(key, np.int16), axis=-1) & opaque
    nudge = np.where(np.array(key) > 127, -3, 3).astype(np.int16)
    rgb[same] = np.clip(rgb[same] + nudge, 0, 255)
    rgb = rgb.astype(np.uint8)
    vis = Image.fromarray(rgb, "RGB")
    pal_img = vis.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    idx = np.asarray(pal_img, dtype=np.uint8).copy()
    palette = pal_img.getpalette()[: 255 * 3]
    palette += [0] * (255 * 3 - len(palette))
    # Guard again after quantizing: no visible entry may equal the key.
    for i in range(255):
        if tuple(palette[i * 3:i * 3 + 3]) == key:
            palette[i * 3:i * 3 + 3] = [max(0, min(255, c + int(n))) for c, n in zip(key, nudge)]
    palette += list(key)
    idx[~opaque] = 255
    out = Image.fromarray(idx, "P")
    out.putpalette(palette)
    out.save(path, format="GIF", transparency=255, optimize=False)


if __name__ == "__main__":
    for n in "ABC":
        make_firework(n).save(f"/tmp/hanabi{n}.png")
    make_drop((830, 913)).save("/tmp/kao.png")
    make_drop((105, 110)).save("/tmp/kao2.png")
