# SPDX-License-Identifier: MIT
"""The finished picture, 353 x 500: a swan flying over snowy fields at dawn,
a bottle of ルピナ standing in the snow, and a written greeting."""

from __future__ import annotations

import math

from common import (POP_FONT, SANS_FONT, bottle, bottle_defs, flatten, fmt, render_svg,
                    rng, svg_doc)

W, H = 353, 500


def wing(x, y, s, tip, back, fill, edge, feathers=9):
    """A raised wing from the shoulder (x, y): the leading edge curves up to
    the tip, the trailing edge comes back in scalloped feather tips."""
    tx, ty = x + tip[0] * s, y + tip[1] * s
    bx, by = x + back[0] * s, y + back[1] * s
    pts = []
    for k in range(feathers + 1):
        t = k / feathers
        # Along the trailing edge from the tip back to the body.
        px = tx + (bx - tx) * t + math.sin(t * math.pi) * 16 * s
        py = ty + (by - ty) * t + math.sin(t * math.pi) * 10 * s
        pts.append((px, py))
    d = (f"M {fmt(x)} {fmt(y)} C {fmt(x + (tip[0] * 0.2 - 10) * s)} {fmt(y + tip[1] * 0.55 * s)} "
         f"{fmt(tx - 24 * s)} {fmt(ty - 4 * s)} {fmt(tx)} {fmt(ty)} ")
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        # One feather tip: a small outward bulge between two points.
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        dx, dy = x1 - x0, y1 - y0
        d += f"Q {fmt(mx + dy * 0.45)} {fmt(my - dx * 0.45)} {fmt(x1)} {fmt(y1)} "
    d += "Z"
    lines = "".join(
        f'<path d="M {fmt(x + (px - x) * 0.35)} {fmt(y + (py - y) * 0.35)} L {fmt(px)} {fmt(py)}" '
        f'stroke="{edge}" stroke-width="{fmt(0.7 * s)}" stroke-opacity="0.8"/>'
        for px, py in pts[1:-1])
    covert = (f'<path d="M {fmt(x)} {fmt(y)} Q {fmt(x + tip[0] * 0.25 * s)} {fmt(y + tip[1] * 0.45 * s)} '
              f'{fmt(x + tip[0] * 0.5 * s)} {fmt(y + tip[1] * 0.55 * s)} Q {fmt(x + back[0] * 0.6 * s)} '
              f'{fmt(y + tip[1] * 0.2 * s)} {fmt(bx)} {fmt(by)} Z" fill="#ffffff" fill-opacity="0.7"/>')
    return (f'<path d="{d}" fill="{fill}" stroke="{edge}" stroke-width="{fmt(0.9 * s)}" '
            f'stroke-linejoin="round"/>' + lines + covert)


def swan(x, y, s):
    """A white swan flying to the left, wings raised, neck stretched out."""
    far = wing(x + 6 * s, y - 4 * s, s, (26, -70), (46, -2), "#dbe5f2", "#9fb2cc", 8)
    near = wing(x + 2 * s, y - 2 * s, s, (58, -92), (52, 2), "#ffffff", "#a9bbd3", 10)
    body = (
        f'<path d="M {fmt(x - 22 * s)} {fmt(y + 2 * s)} C {fmt(x - 8 * s)} {fmt(y - 12 * s)} '
        f'{fmt(x + 44 * s)} {fmt(y - 10 * s)} {fmt(x + 70 * s)} {fmt(y)} '
        f'L {fmt(x + 84 * s)} {fmt(y - 2 * s)} L {fmt(x + 74 * s)} {fmt(y + 7 * s)} '
        f'C {fmt(x + 40 * s)} {fmt(y + 20 * s)} {fmt(x)} {fmt(y + 18 * s)} {fmt(x - 22 * s)} {fmt(y + 8 * s)} Z" '
        f'fill="#ffffff" stroke="#a9bbd3" stroke-width="{fmt(0.9 * s)}"/>'
        f'<path d="M {fmt(x - 12 * s)} {fmt(y + 11 * s)} C {fmt(x + 16 * s)} {fmt(y + 19 * s)} '
        f'{fmt(x + 44 * s)} {fmt(y + 16 * s)} {fmt(x + 70 * s)} {fmt(y + 6 * s)}" stroke="#c9d6e8" '
        f'stroke-width="{fmt(3 * s)}" fill="none" stroke-linecap="round"/>'
        f'<path d="M {fmt(x + 56 * s)} {fmt(y + 12 * s)} L {fmt(x + 80 * s)} {fmt(y + 12 * s)}" '
        f'stroke="#2d2f36" stroke-width="{fmt(2.2 * s)}" stroke-linecap="round"/>'
        # Neck: one smooth tapered shape.
        f'<path d="M {fmt(x - 14 * s)} {fmt(y - 4 * s)} C {fmt(x - 36 * s)} {fmt(y - 8 * s)} '
        f'{fmt(x - 52 * s)} {fmt(y - 12 * s)} {fmt(x - 66 * s)} {fmt(y - 13 * s)} '
        f'L {fmt(x - 66 * s)} {fmt(y - 7 * s)} C {fmt(x - 50 * s)} {fmt(y - 5 * s)} '
        f'{fmt(x - 34 * s)} {fmt(y + 2 * s)} {fmt(x - 16 * s)} {fmt(y + 8 * s)} Z" fill="#ffffff" '
        f'stroke="#a9bbd3" stroke-width="{fmt(0.8 * s)}"/>'
        f'<ellipse cx="{fmt(x - 68 * s)}" cy="{fmt(y - 10 * s)}" rx="{fmt(7.5 * s)}" ry="{fmt(5 * s)}" '
        f'fill="#ffffff" stroke="#a9bbd3" stroke-width="{fmt(0.6 * s)}"/>'
        f'<path d="M {fmt(x - 73 * s)} {fmt(y - 13 * s)} L {fmt(x - 88 * s)} {fmt(y - 9 * s)} '
        f'L {fmt(x - 74 * s)} {fmt(y - 6 * s)} Z" fill="#ffcf1a" stroke="#c98400" stroke-width="{fmt(0.5 * s)}"/>'
        f'<path d="M {fmt(x - 71 * s)} {fmt(y - 13.5 * s)} L {fmt(x - 77 * s)} {fmt(y - 12 * s)} '
        f'L {fmt(x - 74 * s)} {fmt(y - 7 * s)} Z" fill="#1d1d22"/>'
        f'<circle cx="{fmt(x - 69 * s)}" cy="{fmt(y - 11.5 * s)}" r="{fmt(1.1 * s)}" fill="#111"/>'
    )
    return far + body + near


def snowy_tree(x, y, s):
    out = [f'<rect x="{fmt(x - 2 * s)}" y="{fmt(y - 8 * s)}" width="{fmt(4 * s)}" height="{fmt(8 * s)}" fill="#4b3624"/>']
    for k in range(4):
        top = y - (20 + 14 * k) * s
        half = (16 - 3 * k) * s
        base = top + (20 - k) * s
        out.append(f'<path d="M {fmt(x)} {fmt(top)} L {fmt(x - half)} {fmt(base)} L {fmt(x + half)} {fmt(base)} Z" fill="#1f4a3a"/>')
        out.append(f'<path d="M {fmt(x)} {fmt(top)} L {fmt(x - half * 0.8)} {fmt(base - 4 * s)} '
                   f'Q {fmt(x)} {fmt(base - 1 * s)} {fmt(x + half * 0.7)} {fmt(base - 5 * s)} Z" fill="#ffffff" fill-opacity="0.92"/>')
    return "".join(out)


def build_svg() -> str:
    r = rng(1225)
    defs = bottle_defs("f") + """
<linearGradient id="dawn" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#3a63b5"/>
  <stop offset="0.45" stop-color="#9db8e8"/>
  <stop offset="0.7" stop-color="#f6d2d8"/>
  <stop offset="1" stop-color="#ffe9c8"/>
</linearGradient>
<linearGradient id="snow1" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#ffffff"/>
  <stop offset="1" stop-color="#d8e4f4"/>
</linearGradient>
<linearGradient id="snow2" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#f4f8ff"/>
  <stop offset="1" stop-color="#c6d6ee"/>
</linearGradient>
<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fff6dc" stop-opacity="1"/>
  <stop offset="0.3" stop-color="#ffe2b0" stop-opacity="0.7"/>
  <stop offset="1" stop-color="#ffd0a0" stop-opacity="0"/>
</radialGradient>
<radialGradient id="fshadow" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#5a74a8" stop-opacity="0.45"/>
  <stop offset="1" stop-color="#5a74a8" stop-opacity="0"/>
</radialGradient>
<filter id="fblur" x="-20%" y="-50%" width="140%" height="200%"><feGaussianBlur stdDeviation="2.5"/></filter>
"""
    b = [f'<rect width="{W}" height="{H}" fill="url(#dawn)"/>']
    b.append('<circle cx="250" cy="250" r="120" fill="url(#glow)"/>')
    # Far snowy mountains.
    b.append('<path d="M 0 250 L 40 214 L 70 226 L 120 180 L 170 230 L 210 206 L 260 236 L 300 200 '
             'L 353 232 L 353 300 L 0 300 Z" fill="#c9d8f0"/>')
    b.append('<path d="M 120 180 L 104 196 L 114 194 L 122 200 L 130 192 L 138 196 Z" fill="#ffffff"/>'
             '<path d="M 300 200 L 288 212 L 298 210 L 306 214 L 312 208 Z" fill="#ffffff"/>')
    b.append('<path d="M 0 272 C 60 252 120 262 180 270 C 240 278 300 256 353 262 L 353 340 L 0 340 Z" '
             'fill="url(#snow2)"/>')
    for k in range(11):
        x = 8 + k * 17 + r.uniform(-4, 4)
        b.append(snowy_tree(x, 282 - 4 * math.sin(k) + r.uniform(-2, 2), 0.55 + r.uniform(0, 0.2)))
    for k in range(5):
        x = 262 + k * 20 + r.uniform(-4, 4)
        b.append(snowy_tree(x, 278 + r.uniform(-2, 2), 0.5 + r.uniform(0, 0.2)))
    b.append('<path d="M 0 320 C 80 300 200 312 353 296 L 353 500 L 0 500 Z" fill="url(#snow1)"/>')
    # Soft blue shading in the snow drifts.
    for k in range(4):
        y = 350 + k * 36
        x0 = r.uniform(-40, 120)
        b.append(f'<path d="M {fmt(x0)} {y} C {fmt(x0 + 60)} {fmt(y - 16)} {fmt(x0 + 140)} {fmt(y - 14)} '
                 f'{fmt(x0 + 230)} {fmt(y + 4)}" stroke="#b8c9e6" stroke-opacity="0.5" stroke-width="5" '
                 f'fill="none" stroke-linecap="round" filter="url(#fblur)"/>')
    # The bottle in the snow, with its shadow.
    b.append('<ellipse cx="290" cy="470" rx="46" ry="8" fill="url(#fshadow)"/>')
    b.append(bottle("f", 262, 474, 186))
    b.append('<path d="M 214 476 C 230 462 248 466 262 466 C 278 466 296 462 312 478 Z" fill="#ffffff"/>')
    b.append('<path d="M 220 474 C 240 468 284 468 306 476" stroke="#c8d6ec" stroke-width="1.5" fill="none"/>')
    # The swan.
    b.append(swan(160, 168, 1.15))
    # Falling snow.
    for _ in range(90):
        x, y = r.uniform(0, W), r.uniform(0, H)
        rr = r.uniform(0.8, 2.4)
        b.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(rr)}" fill="#ffffff" fill-opacity="{fmt(r.uniform(0.6, 0.95))}"/>')
    # The greeting.
    b.append(f'<text x="176" y="58" font-family="{POP_FONT}" font-size="34" text-anchor="middle" '
             f'fill="#ffffff" stroke="#c2185b" stroke-width="6" stroke-linejoin="round" '
             f'paint-order="stroke">完成おめでとう！</text>')
    lines = ["いつも ルピナを", "ご愛飲いただき", "ありがとうございます"]
    for i, line in enumerate(lines):
        b.append(f'<text x="20" y="{386 + i * 26}" font-family="{POP_FONT}" font-size="17" '
                 f'fill="#1a4fa0" stroke="#ffffff" stroke-width="4" stroke-linejoin="round" '
                 f'paint-order="stroke">{line}</text>')
    b.append(f'<text x="20" y="476" font-family="{SANS_FONT}" font-weight="bold" font-size="12" '
             f'fill="#5a6f94">ささらぎ市水道局</text>')
    return svg_doc(W, H, "\n".join(b), defs)


def make(keep_svg: str | None = None):
    return flatten(render_svg(build_svg(), W, H, supersample=3, keep=keep_svg))


if __name__ == "__main__":
    import sys
    make().save(sys.argv[1] if len(sys.argv) > 1 else "/tmp/finished.png")
