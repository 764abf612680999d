"""The finished picture, 353 x 500: a swan flying over snowy fields at dawn,
a bottle of ルピナ standing in the snow, and a written greeting."""

from __future__ import annotations

import math

from common import (POP_FONT, SANS_FONT, bottle, bottle_defs, flatten, fmt, render_svg,
                    rng, svg_doc)

W, H = 353, 500


def swan(x, y, s):
    """A white swan flying to the left, wings raised."""
    feathers_back = []
    feathers_front = []
    # Far wing (behind the body), raised up and back.
    for k in range(7):
        t = k / 6
        fx = x + (10 + 34 * t) * s
        fy = y - (22 + 52 * t) * s
        feathers_back.append(
            f'<path d="M {fmt(x + 8 * s)} {fmt(y - 4 * s)} Q {fmt(fx - 14 * s)} {fmt(fy + 10 * s)} '
            f'{fmt(fx)} {fmt(fy)} Q {fmt(fx + 8 * s)} {fmt(fy + 18 * s)} {fmt(x + 24 * s)} {fmt(y)} Z" '
            f'fill="#dfe8f4" stroke="#a9b9cf" stroke-width="{fmt(0.6 * s)}"/>')
    # Near wing, raised higher and swept back.
    for k in range(9):
        t = k / 8
        fx = x + (-6 + 64 * t) * s
        fy = y - (40 + 50 * t - 30 * t * t) * s
        feathers_front.append(
            f'<path d="M {fmt(x + 2 * s)} {fmt(y + 2 * s)} Q {fmt(fx - 16 * s)} {fmt(fy + 8 * s)} '
            f'{fmt(fx)} {fmt(fy)} Q {fmt(fx + 10 * s)} {fmt(fy + 22 * s)} {fmt(x + 30 * s)} {fmt(y + 4 * s)} Z" '
            f'fill="#ffffff" stroke="#b7c6da" stroke-width="{fmt(0.6 * s)}"/>')
    body = (
        # Body
        f'<path d="M {fmt(x - 18 * s)} {fmt(y + 2 * s)} C {fmt(x - 6 * s)} {fmt(y - 10 * s)} '
        f'{fmt(x + 40 * s)} {fmt(y - 10 * s)} {fmt(x + 62 * s)} {fmt(y + 2 * s)} '
        f'C {fmt(x + 70 * s)} {fmt(y + 6 * s)} {fmt(x + 70 * s)} {fmt(y + 10 * s)} {fmt(x + 60 * s)} {fmt(y + 12 * s)} '
        f'C {fmt(x + 30 * s)} {fmt(y + 22 * s)} {fmt(x - 4 * s)} {fmt(y + 18 * s)} {fmt(x - 18 * s)} {fmt(y + 8 * s)} Z" '
        f'fill="#ffffff" stroke="#b7c6da" stroke-width="{fmt(0.8 * s)}"/>'
        # Tail feathers
        f'<path d="M {fmt(x + 60 * s)} {fmt(y + 3 * s)} L {fmt(x + 76 * s)} {fmt(y + 1 * s)} '
        f'L {fmt(x + 64 * s)} {fmt(y + 10 * s)} Z" fill="#f3f6fb" stroke="#b7c6da" stroke-width="{fmt(0.6 * s)}"/>'
        # Feet tucked back
        f'<path d="M {fmt(x + 48 * s)} {fmt(y + 14 * s)} L {fmt(x + 70 * s)} {fmt(y + 16 * s)}" '
        f'stroke="#30333a" stroke-width="{fmt(2 * s)}" stroke-linecap="round"/>'
        # Long neck stretched forward
        f'<path d="M {fmt(x - 14 * s)} {fmt(y + 0 * s)} C {fmt(x - 34 * s)} {fmt(y - 4 * s)} '
        f'{fmt(x - 50 * s)} {fmt(y - 6 * s)} {fmt(x - 64 * s)} {fmt(y - 8 * s)}" stroke="#ffffff" '
        f'stroke-width="{fmt(7 * s)}" stroke-linecap="round" fill="none"/>'
        f'<path d="M {fmt(x - 14 * s)} {fmt(y + 4 * s)} C {fmt(x - 34 * s)} {fmt(y)} '
        f'{fmt(x - 50 * s)} {fmt(y - 3 * s)} {fmt(x - 62 * s)} {fmt(y - 5 * s)}" stroke="#c9d5e6" '
        f'stroke-width="{fmt(1.2 * s)}" fill="none"/>'
        # Head, beak and eye
        f'<ellipse cx="{fmt(x - 68 * s)}" cy="{fmt(y - 9 * s)}" rx="{fmt(7 * s)}" ry="{fmt(5 * s)}" fill="#ffffff"/>'
        f'<path d="M {fmt(x - 72 * s)} {fmt(y - 12 * s)} L {fmt(x - 86 * s)} {fmt(y - 8 * s)} '
        f'L {fmt(x - 73 * s)} {fmt(y - 6 * s)} Z" fill="#ffd200" stroke="#d08a00" stroke-width="{fmt(0.5 * s)}"/>'
        f'<path d="M {fmt(x - 70 * s)} {fmt(y - 12.5 * s)} L {fmt(x - 76 * s)} {fmt(y - 11 * s)} '
        f'L {fmt(x - 73 * s)} {fmt(y - 7 * s)} Z" fill="#222"/>'
        f'<circle cx="{fmt(x - 68.5 * s)}" cy="{fmt(y - 10.5 * s)}" r="{fmt(1.1 * s)}" fill="#111"/>'
    )
    shade = (f'<path d="M {fmt(x - 10 * s)} {fmt(y + 10 * s)} C {fmt(x + 20 * s)} {fmt(y + 18 * s)} '
             f'{fmt(x + 44 * s)} {fmt(y + 16 * s)} {fmt(x + 60 * s)} {fmt(y + 11 * s)}" stroke="#c7d3e4" '
             f'stroke-width="{fmt(3 * s)}" fill="none" stroke-linecap="round"/>')
    return "".join(feathers_back) + body + shade + "".join(feathers_front)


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
<filter id="fblur" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="1.2"/></filter>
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
    for k in range(7):
        y = 340 + k * 24
        b.append(f'<path d="M {fmt(-20 + r.uniform(0, 40))} {y} Q {fmt(176 + r.uniform(-60, 60))} '
                 f'{fmt(y - 14)} {fmt(373 - r.uniform(0, 40))} {fmt(y + 6)}" stroke="#b8c9e6" '
                 f'stroke-opacity="0.55" stroke-width="3" fill="none" filter="url(#fblur)"/>')
    # The bottle in the snow, with its shadow.
    b.append('<ellipse cx="290" cy="470" rx="46" ry="8" fill="url(#fshadow)"/>')
    b.append(bottle("f", 262, 474, 186))
    b.append('<path d="M 214 476 C 230 462 248 466 262 466 C 278 466 296 462 312 478 Z" fill="#ffffff"/>')
    b.append('<path d="M 220 474 C 240 468 284 468 306 476" stroke="#c8d6ec" stroke-width="1.5" fill="none"/>')
    # The swan.
    b.append(swan(150, 150, 1.2))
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
