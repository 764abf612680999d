# SPDX-License-Identifier: MIT
"""Shared helpers for the drawing scripts: SVG rendering, a seeded random
source, and the ルピナ bottle that appears in the main picture, the finished
picture and the icon."""

from __future__ import annotations

import math
import os
import random
import subprocess
import tempfile

import numpy as np
from PIL import Image

RSVG = "rsvg-convert"

# Fonts from Debian packages (fonts-rocknroll, fonts-noto-cjk).
POP_FONT = "RocknRoll One"
SANS_FONT = "Noto Sans CJK JP"


def rng(seed: int) -> random.Random:
    """A private random source, so every run draws the same picture."""
    return random.Random(seed)


def svg_doc(width: float, height: float, body: str, defs: str = "") -> str:
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" '
        f'xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
        f"<defs>{defs}</defs>\n{body}\n</svg>\n"
    )


def render_svg(svg: str, width: int, height: int, supersample: int = 2,
               keep: str | None = None) -> Image.Image:
    """Renders SVG text to an RGBA picture of width x height, drawn at
    `supersample` times the size and scaled down for smooth edges."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.svg")
        out = os.path.join(tmp, "out.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg)
        if keep:
            with open(keep, "w", encoding="utf-8") as f:
                f.write(svg)
        subprocess.run(
            [RSVG, "-w", str(width * supersample), "-h", str(height * supersample),
             "-f", "png", "-o", out, src],
            check=True,
        )
        img = Image.open(out).convert("RGBA")
        img.load()
    if supersample != 1:
        img = downscale_rgba(img, width, height)
    return img


def downscale_rgba(img: Image.Image, width: int, height: int) -> Image.Image:
    """Scales an RGBA picture down with premultiplied alpha, so transparent
    parts do not bleed their (meaningless) colour into the edges."""
    a = np.asarray(img, dtype=np.float32) / 255.0
    pm = a.copy()
    pm[..., :3] *= pm[..., 3:4]
    planes = []
    for c in range(4):
        ch = Image.fromarray((pm[..., c] * 65535.0).astype(np.uint16).astype(np.int32), "I")
        ch = ch.resize((width, height), Image.LANCZOS)
        planes.append(np.asarray(ch, dtype=np.float32) / 65535.0)
    out = np.clip(np.stack(planes, axis=-1), 0.0, 1.0)
    alpha = out[..., 3:4]
    rgb = np.where(alpha > 1e-4, out[..., :3] / np.maximum(alpha, 1e-4), 0.0)
    res = np.concatenate([np.clip(rgb, 0, 1), alpha], axis=-1)
    return Image.fromarray((res * 255.0 + 0.5).astype(np.uint8), "RGBA")


def flatten(img: Image.Image, colour=(255, 255, 255)) -> Image.Image:
    bg = Image.new("RGBA", img.size, colour + (255,))
    bg.alpha_composite(img)
    return bg.convert("RGB")


def soft_white_frame(img: Image.Image, width: float, radius: float = 18.0) -> Image.Image:
    """Fades an RGB picture to white toward its edges: a soft white frame."""
    w, h = img.size
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32) + 0.5
    # Distance to the edge of a rounded rectangle inset by `radius`.
    dx = np.minimum(xs, w - xs)
    dy = np.minimum(ys, h - ys)
    d = np.minimum(dx, dy)
    cx = np.maximum(radius - dx, 0)
    cy = np.maximum(radius - dy, 0)
    corner = radius - np.sqrt(cx * cx + cy * cy)
    d = np.where((dx < radius) & (dy < radius), corner, d)
    t = np.clip(d / width, 0.0, 1.0)
    t = t * t * (3 - 2 * t)  # smoothstep
    a = np.asarray(img.convert("RGB"), dtype=np.float32)
    white = np.full_like(a, 255.0)
    out = white + (a - white) * t[..., None]
    return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGB")


def fmt(v: float) -> str:
    return f"{v:.2f}".rstrip("0").rstrip(".")


def bottle_defs(pfx: str) -> str:
    """Gradients used by bottle(); `pfx` keeps ids unique per document."""
    return f"""
<linearGradient id="{pfx}glass" x1="0" x2="1" y1="0" y2="0">
  <stop offset="0" stop-color="#4f8fc4" stop-opacity="0.70"/>
  <stop offset="0.10" stop-color="#cfeeff" stop-opacity="0.42"/>
  <stop offset="0.22" stop-color="#ffffff" stop-opacity="0.18"/>
  <stop offset="0.55" stop-color="#bfe6ff" stop-opacity="0.22"/>
  <stop offset="0.86" stop-color="#7fb8e0" stop-opacity="0.40"/>
  <stop offset="1" stop-color="#2d6ea6" stop-opacity="0.78"/>
</linearGradient>
<linearGradient id="{pfx}water" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#aee4ff" stop-opacity="0.45"/>
  <stop offset="1" stop-color="#2f8fd0" stop-opacity="0.52"/>
</linearGradient>
<linearGradient id="{pfx}cap" x1="0" x2="1" y1="0" y2="0">
  <stop offset="0" stop-color="#0d3f8c"/>
  <stop offset="0.3" stop-color="#3f86e0"/>
  <stop offset="0.45" stop-color="#9fd0ff"/>
  <stop offset="0.6" stop-color="#2f74d0"/>
  <stop offset="1" stop-color="#0a2f6e"/>
</linearGradient>
<linearGradient id="{pfx}label" x1="0" x2="1" y1="0" y2="0">
  <stop offset="0" stop-color="#062a66"/>
  <stop offset="0.18" stop-color="#1456b8"/>
  <stop offset="0.40" stop-color="#2a7fe6"/>
  <stop offset="0.70" stop-color="#1456b8"/>
  <stop offset="1" stop-color="#041d4a"/>
</linearGradient>
<linearGradient id="{pfx}shade" x1="0" x2="1" y1="0" y2="0">
  <stop offset="0" stop-color="#000814" stop-opacity="0.45"/>
  <stop offset="0.25" stop-color="#000814" stop-opacity="0"/>
  <stop offset="0.33" stop-color="#ffffff" stop-opacity="0.35"/>
  <stop offset="0.40" stop-color="#ffffff" stop-opacity="0"/>
  <stop offset="0.78" stop-color="#000814" stop-opacity="0"/>
  <stop offset="1" stop-color="#000814" stop-opacity="0.55"/>
</linearGradient>
<linearGradient id="{pfx}hl" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#ffffff" stop-opacity="0"/>
  <stop offset="0.15" stop-color="#ffffff" stop-opacity="0.95"/>
  <stop offset="0.85" stop-color="#ffffff" stop-opacity="0.85"/>
  <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
</linearGradient>
<radialGradient id="{pfx}lupin" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#f6d8ff"/>
  <stop offset="1" stop-color="#b46ae0"/>
</radialGradient>
"""


def bottle(pfx: str, cx: float, base: float, height: float, detail: bool = True,
           label_text: str = "ルピナ", mask_only: bool = False) -> str:
    """A clear PET bottle of water with the ルピナ label, standing with its
    base centred at (cx, base). The drawing is made for a height of 380
    units and scaled to `height`."""
    s = height / 380.0
    # Outline of the bottle (x offsets from the centre line, y from the top).
    w = 66.0  # half width of the body
    body = (
        f"M -20 36 L -20 58 C -20 78 -{w} 92 -{w} 132 "
        f"L -{w} 196 C -{w - 5} 204 -{w - 5} 210 -{w} 218 "
        f"L -{w} 300 C -{w - 5} 308 -{w - 5} 314 -{w} 322 "
        f"L -{w} 356 C -{w} 372 -52 380 -30 380 L 30 380 C 52 380 {w} 372 {w} 356 "
        f"L {w} 322 C {w - 5} 314 {w - 5} 308 {w} 300 "
        f"L {w} 218 C {w - 5} 210 {w - 5} 204 {w} 196 "
        f"L {w} 132 C {w} 92 20 78 20 58 L 20 36 Z"
    )
    water = (
        f"M -{w - 4} 118 C -{w - 4} 114 -60 108 -54 106 L 54 106 C 60 108 {w - 4} 114 {w - 4} 118 "
        f"L {w - 4} 354 C {w - 4} 368 50 376 30 376 L -30 376 C -50 376 -{w - 4} 368 -{w - 4} 354 Z"
    )
    parts = []
    parts.append(f'<g transform="translate({fmt(cx)} {fmt(base - height)}) scale({s:.5f})">')
    if mask_only:
        # Only the water below the surface, for the refraction pass.
        return parts[0] + f'<path d="{water}" fill="#ffffff"/></g>'
    # Shadow of the body seen through the plastic, then the glass body.
    parts.append(f'<path d="{water}" fill="url(#{pfx}water)"/>')
    parts.append(f'<path d="{body}" fill="url(#{pfx}glass)" stroke="#2a6aa0" '
                 f'stroke-opacity="0.75" stroke-width="2.2"/>')
    # Surface of the water.
    parts.append(f'<ellipse cx="0" cy="107" rx="{w - 10}" ry="5" fill="#e8f8ff" '
                 f'fill-opacity="0.7" stroke="#7cc0ea" stroke-width="1.2"/>')
    if detail:
        # Grooves of the moulded ribs.
        for y in (204, 210, 308, 314):
            parts.append(f'<path d="M -{w - 4} {y} Q 0 {y + 7} {w - 4} {y}" fill="none" '
                         f'stroke="#ffffff" stroke-opacity="0.55" stroke-width="1.6"/>')
            parts.append(f'<path d="M -{w - 4} {y + 2} Q 0 {y + 9} {w - 4} {y + 2}" fill="none" '
                         f'stroke="#1f5f95" stroke-opacity="0.35" stroke-width="1.2"/>')
        # Petaloid feet at the base.
        for x in (-40, -14, 14, 40):
            parts.append(f'<path d="M {x - 10} 378 Q {x} 360 {x + 10} 378" fill="none" '
                         f'stroke="#ffffff" stroke-opacity="0.6" stroke-width="1.5"/>')
    # Label wrapped around the body.
    parts.append(f'<path d="M -{w} 226 Q 0 234 {w} 226 L {w} 292 Q 0 300 -{w} 292 Z" '
                 f'fill="url(#{pfx}label)"/>')
    parts.append(f'<path d="M -{w} 229 Q 0 237 {w} 229" fill="none" stroke="#ffffff" '
                 f'stroke-width="1.6" stroke-opacity="0.9"/>')
    parts.append(f'<path d="M -{w} 289 Q 0 297 {w} 289" fill="none" stroke="#ffffff" '
                 f'stroke-width="1.6" stroke-opacity="0.9"/>')
    if detail:
        # A water drop and a lupine spike on the label, and the name.
        parts.append('<path d="M 0 235 C 3 240 5 242 5 245 A 5 5 0 0 1 -5 245 '
                     'C -5 242 -3 240 0 235 Z" fill="#8fd6ff" stroke="#ffffff" stroke-width="0.8"/>')
        for i, (dx, dy) in enumerate([(0, 0), (-2.4, 4.5), (2.4, 4.5), (-2.8, 9), (2.8, 9), (0, 13)]):
            parts.append(f'<circle cx="{-52 + dx}" cy="{244 + dy}" r="{2.5 - i * 0.12:.2f}" '
                         f'fill="url(#{pfx}lupin)"/>')
            parts.append(f'<circle cx="{52 - dx}" cy="{244 + dy}" r="{2.5 - i * 0.12:.2f}" '
                         f'fill="url(#{pfx}lupin)"/>')
        parts.append('<path d="M -52 259 L -52 268 M 52 259 L 52 268" stroke="#7ad37a" stroke-width="1.4"/>')
        parts.append(f'<text x="0" y="273" font-family="{POP_FONT}" font-size="27" '
                     f'text-anchor="middle" fill="#ffffff" stroke="#0a2f6e" stroke-width="0.6" '
                     f'letter-spacing="0.5">{label_text}</text>')
        parts.append(f'<text x="0" y="285" font-family="{SANS_FONT}" font-weight="bold" '
                     f'font-size="7.6" text-anchor="middle" fill="#cfeaff">ささらぎ市の おいしい水</text>')
    else:
        parts.append(f'<text x="0" y="276" font-family="{POP_FONT}" font-size="46" '
                     f'text-anchor="middle" fill="#ffffff">{label_text}</text>')
    parts.append(f'<path d="M -{w} 226 Q 0 234 {w} 226 L {w} 292 Q 0 300 -{w} 292 Z" '
                 f'fill="url(#{pfx}shade)"/>')
    # Neck ring and cap.
    parts.append(f'<rect x="-25" y="32" width="50" height="6" rx="2" fill="url(#{pfx}cap)"/>')
    parts.append(f'<rect x="-22" y="0" width="44" height="33" rx="4" fill="url(#{pfx}cap)"/>')
    if detail:
        for x in range(-18, 20, 4):
            parts.append(f'<line x1="{x}" y1="3" x2="{x}" y2="30" stroke="#06275a" '
                         f'stroke-opacity="0.35" stroke-width="1"/>')
    # Highlights: a long bright streak on the left, a thin one on the right.
    parts.append(f'<path d="M -50 130 C -54 180 -54 300 -50 350 L -40 352 C -44 300 -44 180 -40 128 Z" '
                 f'fill="url(#{pfx}hl)" fill-opacity="0.85"/>')
    parts.append(f'<path d="M -14 62 C -30 80 -44 92 -50 118 L -44 120 C -38 98 -26 84 -10 66 Z" '
                 f'fill="#ffffff" fill-opacity="0.8"/>')
    parts.append(f'<path d="M 50 140 C 53 190 53 290 50 340 L 46 340 C 49 290 49 190 46 140 Z" '
                 f'fill="url(#{pfx}hl)" fill-opacity="0.55"/>')
    parts.append('<path d="M -12 4 L -8 4 L -8 29 L -12 29 Z" fill="#ffffff" fill-opacity="0.5"/>')
    parts.append("</g>")
    return "\n".join(parts)
