# SPDX-License-Identifier: MIT
"""The main picture, 800 x 532: a bottle of ルピナ standing on a red gingham
cloth on grass, below a summer sky, hills, a lake and the town with its water
tower, lupines on both sides, in a soft white frame. Drawn as SVG with a
seeded random source for the grass, flowers and trees."""

from __future__ import annotations

import math

import numpy as np

from common import (bottle, bottle_defs, fmt, render_svg, rng, soft_white_frame,
                    svg_doc)

W, H = 800, 532


def homography(quad):
    """3x3 matrix mapping the unit square (u, v) onto the quad
    [(u0,v0)->p0, (1,0)->p1, (1,1)->p2, (0,1)->p3]."""
    src = [(0, 0), (1, 0), (1, 1), (0, 1)]
    a, b = [], []
    for (u, v), (x, y) in zip(src, quad):
        a.append([u, v, 1, 0, 0, 0, -u * x, -v * x])
        b.append(x)
        a.append([0, 0, 0, u, v, 1, -u * y, -v * y])
        b.append(y)
    h = np.linalg.solve(np.array(a, float), np.array(b, float))
    return np.append(h, 1.0).reshape(3, 3)


def project(m, u, v):
    x, y, w = m @ np.array([u, v, 1.0])
    return x / w, y / w


def poly(points, **attrs):
    pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    extra = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in attrs.items())
    return f'<polygon points="{pts}" {extra}/>'


def cloud(cx, cy, s, r, opacity=1.0):
    puffs = []
    parts = [(-1.6, 0.25, 0.75), (-0.9, -0.2, 1.0), (0.0, -0.55, 1.25), (0.95, -0.25, 1.05),
             (1.7, 0.2, 0.75), (-0.3, 0.3, 0.95), (0.7, 0.35, 0.9)]
    for dx, dy, rr in parts:
        jitter = r.uniform(-0.12, 0.12)
        puffs.append((cx + (dx + jitter) * 28 * s, cy + dy * 24 * s, rr * 26 * s))
    shade = "".join(f'<circle cx="{fmt(x + 3 * s)}" cy="{fmt(y + 7 * s)}" r="{fmt(rad)}"/>'
                    for x, y, rad in puffs)
    body = "".join(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(rad)}"/>' for x, y, rad in puffs)
    light = "".join(f'<circle cx="{fmt(x - 4 * s)}" cy="{fmt(y - 6 * s)}" r="{fmt(rad * 0.72)}"/>'
                    for x, y, rad in puffs)
    return (f'<g opacity="{opacity}" filter="url(#soft)">'
            f'<g fill="#9fb9d6">{shade}</g><g fill="#eef5fb">{body}</g>'
            f'<g fill="#ffffff">{light}</g></g>')


def round_tree(x, y, s, r, dark="#2f6b2a", mid="#4c8f36", light="#8cc759"):
    out = [f'<rect x="{fmt(x - 2.2 * s)}" y="{fmt(y - 10 * s)}" width="{fmt(4.4 * s)}" '
           f'height="{fmt(10 * s)}" fill="#6b4a2b"/>']
    for dx, dy, rr, col in [(-6, -16, 9, dark), (6, -17, 9, dark), (0, -25, 10, dark),
                            (-4, -20, 8, mid), (4, -23, 8, mid), (-2, -27, 5.5, light),
                            (-6, -20, 4, light)]:
        out.append(f'<circle cx="{fmt(x + (dx + r.uniform(-1, 1)) * s)}" '
                   f'cy="{fmt(y + dy * s)}" r="{fmt(rr * s)}" fill="{col}"/>')
    return "".join(out)


def conifer(x, y, s, col="#24562e", light="#3f7f3c"):
    return (f'<rect x="{fmt(x - 1.5 * s)}" y="{fmt(y - 6 * s)}" width="{fmt(3 * s)}" '
            f'height="{fmt(6 * s)}" fill="#5a3d22"/>'
            + poly([(x, y - 40 * s), (x - 11 * s, y - 5 * s), (x + 11 * s, y - 5 * s)], fill=col)
            + poly([(x, y - 40 * s), (x - 4 * s, y - 8 * s), (x + 11 * s, y - 5 * s)], fill=light,
                   fill_opacity="0.55"))


def lupine(x, y, h, hue, r):
    """A lupine spike: a stem, palmate leaves and a cone of small flowers."""
    cols = {
        "violet": ("#5b2a9e", "#8e5bd6", "#d9c2ff"),
        "pink": ("#a8336d", "#e0649f", "#ffd0e6"),
        "blue": ("#233f9e", "#4f74d6", "#c9d8ff"),
        "white": ("#b9b2c9", "#efeaf7", "#ffffff"),
    }[hue]
    out = []
    lean = r.uniform(-0.12, 0.12) * h
    out.append(f'<path d="M {fmt(x)} {fmt(y)} Q {fmt(x + lean * 0.3)} {fmt(y - h * 0.5)} '
               f'{fmt(x + lean)} {fmt(y - h)}" stroke="#3d7a2c" stroke-width="{fmt(max(1.0, h / 45))}" '
               f'fill="none"/>')
    # Leaves at the foot of the stem.
    for k in range(7):
        ang = math.radians(-170 + k * 26 + r.uniform(-6, 6))
        lx = x + math.cos(ang) * h * 0.22
        ly = y - h * 0.18 + math.sin(ang) * h * 0.12
        bx, by = x, y - h * 0.18
        mx, my = (bx + lx) / 2, (by + ly) / 2
        nx, ny = -(ly - by), (lx - bx)
        ln = max(1e-3, math.hypot(nx, ny))
        wdt = h * 0.022
        nx, ny = nx / ln * wdt, ny / ln * wdt
        out.append(f'<path d="M {fmt(bx)} {fmt(by)} Q {fmt(mx + nx)} {fmt(my + ny)} {fmt(lx)} {fmt(ly)} '
                   f'Q {fmt(mx - nx)} {fmt(my - ny)} {fmt(bx)} {fmt(by)} Z" fill="#4f9a37" '
                   f'stroke="#2f6f25" stroke-width="0.5"/>')
    # The flower spike: whorls of small pea flowers, each a pale-eyed banner
    # petal over a darker keel, smaller toward the pointed bud at the top.
    n = max(9, int(h / 5))
    top = y - h
    start = y - h * 0.42
    for i in range(n):
        t = i / (n - 1)
        py = start + (top - start) * t
        px = x + lean * (0.3 + 0.7 * (1 - (py - top) / (y - top)))
        size = h * 0.05 * (1.0 - 0.7 * t)
        spread = size * 1.15
        for side in ((-1, 1) if i % 2 == 0 else (-1.1, 0, 1.1)):
            fx = px + side * spread * r.uniform(0.8, 1.0)
            fy = py + abs(side) * size * 0.25
            if t > 0.85:
                out.append(f'<ellipse cx="{fmt(fx)}" cy="{fmt(fy)}" rx="{fmt(size * 0.5)}" '
                           f'ry="{fmt(size * 0.7)}" fill="{cols[1]}" fill-opacity="0.9"/>')
                continue
            out.append(f'<ellipse cx="{fmt(fx)}" cy="{fmt(fy + size * 0.35)}" rx="{fmt(size * 0.55)}" '
                       f'ry="{fmt(size * 0.4)}" fill="{cols[0]}"/>')
            out.append(f'<ellipse cx="{fmt(fx)}" cy="{fmt(fy - size * 0.15)}" rx="{fmt(size * 0.62)}" '
                       f'ry="{fmt(size * 0.55)}" fill="{cols[1]}"/>')
            out.append(f'<ellipse cx="{fmt(fx)}" cy="{fmt(fy - size * 0.22)}" rx="{fmt(size * 0.22)}" '
                       f'ry="{fmt(size * 0.22)}" fill="{cols[2]}"/>')
    return "".join(out)


def build_svg() -> str:
    r = rng(20240601)
    defs = bottle_defs("b") + """
<linearGradient id="sky" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#2f86d8"/>
  <stop offset="0.55" stop-color="#7fbef0"/>
  <stop offset="1" stop-color="#d6effa"/>
</linearGradient>
<radialGradient id="sun" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fffef0"/>
  <stop offset="0.18" stop-color="#fff6b8"/>
  <stop offset="0.45" stop-color="#ffe98a" stop-opacity="0.45"/>
  <stop offset="1" stop-color="#ffe98a" stop-opacity="0"/>
</radialGradient>
<linearGradient id="mount" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#7d96c4"/>
  <stop offset="1" stop-color="#a9c3dc"/>
</linearGradient>
<linearGradient id="hill1" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#7fbf5a"/>
  <stop offset="1" stop-color="#4e9640"/>
</linearGradient>
<linearGradient id="hill2" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#9ad163"/>
  <stop offset="1" stop-color="#5aa440"/>
</linearGradient>
<linearGradient id="field" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#8fcf52"/>
  <stop offset="0.4" stop-color="#5fae35"/>
  <stop offset="1" stop-color="#2f7a22"/>
</linearGradient>
<linearGradient id="lake" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#6fb6e8"/>
  <stop offset="1" stop-color="#2f7fc6"/>
</linearGradient>
<linearGradient id="cloth" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#c4162a"/>
  <stop offset="1" stop-color="#e0263a"/>
</linearGradient>
<radialGradient id="shadow" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#3a0008" stop-opacity="0.55"/>
  <stop offset="1" stop-color="#3a0008" stop-opacity="0"/>
</radialGradient>
<radialGradient id="caustic" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fff6e0" stop-opacity="0.9"/>
  <stop offset="0.5" stop-color="#9fe3ff" stop-opacity="0.45"/>
  <stop offset="1" stop-color="#9fe3ff" stop-opacity="0"/>
</radialGradient>
<linearGradient id="tumbler" x1="0" x2="1" y1="0" y2="0">
  <stop offset="0" stop-color="#6aa8d8" stop-opacity="0.7"/>
  <stop offset="0.2" stop-color="#ffffff" stop-opacity="0.5"/>
  <stop offset="0.5" stop-color="#d8f0ff" stop-opacity="0.2"/>
  <stop offset="1" stop-color="#3f80b8" stop-opacity="0.75"/>
</linearGradient>
<filter id="soft" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="1.6"/></filter>
<filter id="blur4" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="4"/></filter>
<filter id="blur8" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="8"/></filter>
<filter id="grain" x="0" y="0" width="100%" height="100%">
  <feTurbulence type="fractalNoise" baseFrequency="0.9 0.35" numOctaves="2" seed="7" result="n"/>
  <feColorMatrix in="n" type="matrix" values="0 0 0 0 0.05  0 0 0 0 0.25  0 0 0 0 0.02  0 0 0 1.1 -0.45"/>
  <feComposite in2="SourceGraphic" operator="in"/>
</filter>
"""
    b = []
    # Sky, sun, clouds and birds.
    b.append(f'<rect x="0" y="0" width="{W}" height="260" fill="url(#sky)"/>')
    b.append('<circle cx="92" cy="58" r="90" fill="url(#sun)"/>')
    b.append('<circle cx="92" cy="58" r="17" fill="#fffdf2"/>')
    for k in range(12):
        a = math.radians(k * 30 + 8)
        b.append(f'<line x1="{fmt(92 + math.cos(a) * 26)}" y1="{fmt(58 + math.sin(a) * 26)}" '
                 f'x2="{fmt(92 + math.cos(a) * (44 if k % 2 else 58))}" '
                 f'y2="{fmt(58 + math.sin(a) * (44 if k % 2 else 58))}" stroke="#fff7c0" '
                 f'stroke-opacity="0.8" stroke-width="3" stroke-linecap="round"/>')
    b.append(cloud(225, 42, 0.85, r))
    b.append(cloud(150, 128, 0.55, r, 0.9))
    b.append(cloud(648, 52, 1.25, r))
    b.append(cloud(530, 112, 0.6, r, 0.95))
    b.append(cloud(760, 140, 0.5, r, 0.85))
    b.append(cloud(300, 138, 0.45, r, 0.85))
    for bx, by, bs in [(478, 38, 1.0), (500, 52, 0.8), (462, 56, 0.7), (520, 30, 0.6), (545, 70, 0.5)]:
        b.append(f'<path d="M {fmt(bx - 9 * bs)} {fmt(by - 3 * bs)} Q {fmt(bx - 4 * bs)} {fmt(by - 6 * bs)} '
                 f'{fmt(bx)} {fmt(by)} Q {fmt(bx + 4 * bs)} {fmt(by - 6 * bs)} {fmt(bx + 9 * bs)} '
                 f'{fmt(by - 3 * bs)}" fill="none" stroke="#24405e" stroke-width="{fmt(2 * bs)}" '
                 f'stroke-linecap="round"/>')
    # Far mountains with snow on the highest peak (right).
    b.append('<path d="M 0 190 L 60 160 L 110 172 L 170 140 L 240 178 L 330 168 L 420 182 '
             'L 520 150 L 590 122 L 640 140 L 700 112 L 760 150 L 800 140 L 800 230 L 0 230 Z" '
             'fill="url(#mount)"/>')
    b.append('<path d="M 700 112 L 684 124 L 692 126 L 700 120 L 708 128 L 716 122 Z" fill="#ffffff"/>')
    b.append('<path d="M 590 122 L 578 131 L 586 133 L 594 128 L 600 131 Z" fill="#f4f8ff"/>')
    b.append('<path d="M 170 140 L 160 146 L 168 148 L 176 144 Z" fill="#f4f8ff"/>')
    # Hills.
    b.append('<path d="M 0 210 C 80 180 160 190 240 206 C 320 222 380 196 460 192 '
             'C 560 186 640 204 720 196 C 760 192 790 188 800 190 L 800 260 L 0 260 Z" fill="url(#hill1)"/>')
    # Lake on the left.
    b.append('<path d="M -10 238 C 40 222 150 220 230 232 C 250 236 240 246 200 250 '
             'C 120 258 40 256 -10 252 Z" fill="url(#lake)"/>')
    for k in range(9):
        x0 = 20 + k * 22 + r.uniform(-5, 5)
        y0 = 232 + r.uniform(0, 16)
        b.append(f'<line x1="{fmt(x0)}" y1="{fmt(y0)}" x2="{fmt(x0 + r.uniform(8, 18))}" y2="{fmt(y0)}" '
                 f'stroke="#ffffff" stroke-opacity="0.7" stroke-width="1.2"/>')
    # A little sailing boat on the lake.
    b.append('<path d="M 112 239 L 128 239 L 125 243 L 115 243 Z" fill="#ffffff"/>'
             '<path d="M 120 238 L 120 224 L 128 237 Z" fill="#ffffff"/>'
             '<path d="M 119 238 L 119 227 L 113 237 Z" fill="#ffd34d"/>')
    # Forest on the far hills (left and middle).
    for k in range(16):
        x = 14 + k * 13 + r.uniform(-3, 3)
        y = 206 - 6 * math.sin(k * 0.5) + r.uniform(-2, 2)
        b.append(conifer(x, y + 14, 0.5 + r.uniform(0, 0.15)))
    # The town with its water tower (right).
    town = []
    for k, (x, hgt, col) in enumerate([(606, 18, "#f4efe4"), (624, 26, "#e6eef8"), (640, 14, "#fbe6d0"),
                                       (656, 30, "#eef3f6"), (676, 20, "#f6efe0"), (694, 16, "#e2ecf4"),
                                       (712, 24, "#f4f1ea")]):
        town.append(f'<rect x="{x}" y="{212 - hgt}" width="14" height="{hgt}" fill="{col}" '
                    f'stroke="#8a9bb0" stroke-width="0.6"/>')
        for wy in range(212 - hgt + 4, 210, 6):
            town.append(f'<rect x="{x + 3}" y="{wy}" width="3" height="2.5" fill="#7a93b8"/>'
                        f'<rect x="{x + 8}" y="{wy}" width="3" height="2.5" fill="#7a93b8"/>')
        if k % 2 == 0:
            town.append(poly([(x - 1, 212 - hgt), (x + 7, 206 - hgt), (x + 15, 212 - hgt)],
                             fill="#c4553d"))
    b.append("".join(town))
    # Water tower: legs, tank with a drop mark.
    b.append('<g stroke="#6d7f95" stroke-width="1.6"><line x1="740" y1="214" x2="748" y2="170"/>'
             '<line x1="766" y1="214" x2="758" y2="170"/><line x1="742" y1="196" x2="764" y2="196"/>'
             '<line x1="744" y1="184" x2="762" y2="184"/></g>'
             '<rect x="736" y="146" width="34" height="26" rx="6" fill="#e8f2fb" stroke="#6d7f95" stroke-width="1.2"/>'
             '<path d="M 736 150 Q 753 136 770 150 Z" fill="#3f7fd0"/>'
             '<path d="M 753 152 C 756 157 758 160 758 163 A 5 5 0 0 1 748 163 C 748 160 750 157 753 152 Z" fill="#3f9be6"/>')
    # Round trees along the near hill line.
    b.append('<path d="M 0 246 C 120 236 240 242 360 240 C 480 238 620 232 800 238 L 800 532 L 0 532 Z" '
             'fill="url(#field)"/>')
    for x, s in [(262, 1.05), (286, 0.8), (520, 0.95), (548, 1.2), (576, 0.85), (608, 1.0),
                 (236, 0.7), (790, 1.1), (24, 1.3), (52, 0.9)]:
        b.append(round_tree(x, 246 + r.uniform(-3, 3), s, r))
    # Grass texture and blades, far to near.
    b.append(f'<rect x="0" y="240" width="{W}" height="{H - 240}" fill="#3a8a26" filter="url(#grain)" '
             f'opacity="0.55"/>')
    greens = ["#2f7a22", "#3f8f2b", "#56a337", "#6db945", "#86c853", "#2a6a1f", "#9bd45e"]
    blades = []
    for _ in range(5200):
        y = 246 + (H - 246) * (r.random() ** 0.8)
        x = r.uniform(-10, W + 10)
        t = (y - 246) / (H - 246)
        ln = 3 + 22 * t * t + r.uniform(0, 4 + 8 * t)
        lean = r.uniform(-0.5, 0.5) * ln
        col = greens[r.randrange(len(greens))]
        wdt = 0.6 + 1.6 * t
        blades.append((y, f'<path d="M {fmt(x)} {fmt(y)} Q {fmt(x + lean * 0.3)} {fmt(y - ln * 0.6)} '
                          f'{fmt(x + lean)} {fmt(y - ln)}" stroke="{col}" stroke-width="{fmt(wdt)}" '
                          f'stroke-linecap="round" fill="none"/>'))
    blades.sort(key=lambda p: p[0])
    b.append("".join(s for _, s in blades))
    # Small flowers in the grass: clover, dandelions, daisies.
    for _ in range(150):
        y = 260 + (H - 260) * r.random() ** 0.9
        x = r.uniform(0, W)
        t = (y - 246) / (H - 246)
        kind = r.random()
        rr = 1.2 + 3.0 * t
        if kind < 0.45:
            b.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(rr)}" fill="#ffffff" fill-opacity="0.9"/>'
                     f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(rr * 0.4)}" fill="#f7e36b"/>')
        elif kind < 0.8:
            b.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(rr)}" fill="#ffd21f"/>'
                     f'<circle cx="{fmt(x - rr * 0.3)}" cy="{fmt(y - rr * 0.3)}" r="{fmt(rr * 0.4)}" fill="#fff2a0"/>')
        else:
            b.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(rr)}" fill="#f7b5d2"/>')

    # The red gingham cloth, in perspective.
    quad = [(236, 312), (612, 300), (742, 478), (96, 496)]
    m = homography(quad)
    edge_pts = []
    steps = 24
    for i in range(steps + 1):
        edge_pts.append(project(m, i / steps, 0))
    for i in range(steps + 1):
        u, v = 1, i / steps
        x, y = project(m, u, v)
        edge_pts.append((x + 3 * math.sin(i * 0.9), y))
    for i in range(steps + 1):
        u = 1 - i / steps
        x, y = project(m, u, 1)
        edge_pts.append((x, y + 4 * math.sin(i * 1.3) + 2))
    for i in range(steps + 1):
        x, y = project(m, 0, 1 - i / steps)
        edge_pts.append((x - 3 * math.sin(i * 0.8), y))
    clip_d = "M " + " L ".join(f"{fmt(x)} {fmt(y)}" for x, y in edge_pts) + " Z"
    defs += f'<clipPath id="clothclip"><path d="{clip_d}"/></clipPath>'
    # Shadow of the cloth edge on the grass.
    b.append(f'<path d="{clip_d}" fill="#0d3a0a" opacity="0.35" transform="translate(4 6)" filter="url(#blur4)"/>')
    b.append(f'<path d="{clip_d}" fill="url(#cloth)"/>')
    g = ['<g clip-path="url(#clothclip)">']
    n = 14
    for i in range(n):
        u0, u1 = i / n, (i + 0.5) / n
        g.append(poly([project(m, u0, -0.05), project(m, u1, -0.05), project(m, u1, 1.05),
                       project(m, u0, 1.05)], fill="#ffffff", fill_opacity="0.34"))
    nv = 10
    for j in range(nv):
        v0, v1 = j / nv, (j + 0.5) / nv
        g.append(poly([project(m, -0.05, v0), project(m, 1.05, v0), project(m, 1.05, v1),
                       project(m, -0.05, v1)], fill="#ffffff", fill_opacity="0.34"))
    # Thin dark threads along the stripes.
    for i in range(n + 1):
        g.append('<line x1="{}" y1="{}" x2="{}" y2="{}" stroke="#7a0010" stroke-opacity="0.35" '
                 'stroke-width="0.8"/>'.format(*map(fmt, project(m, i / n, 0) + project(m, i / n, 1))))
    # Folds: soft dark and light ridges running across the cloth.
    folds = [((0.05, 0.15), (0.45, 0.95), 0.55), ((0.55, 0.05), (0.95, 0.6), 0.45),
             ((0.7, 0.55), (0.98, 0.95), 0.5), ((0.0, 0.55), (0.25, 0.9), 0.4)]
    for (u0, v0), (u1, v1), op in folds:
        p0, p1 = project(m, u0, v0), project(m, u1, v1)
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        mx, my = (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2
        g.append(f'<path d="M {fmt(p0[0])} {fmt(p0[1])} Q {fmt(mx + nx * 14)} {fmt(my + ny * 14)} '
                 f'{fmt(p1[0])} {fmt(p1[1])}" stroke="#4a0008" stroke-opacity="{op * 0.55}" stroke-width="16" '
                 f'fill="none" filter="url(#blur8)"/>')
        g.append(f'<path d="M {fmt(p0[0] - nx * 9)} {fmt(p0[1] - ny * 9)} Q {fmt(mx + nx * 5)} '
                 f'{fmt(my + ny * 5)} {fmt(p1[0] - nx * 9)} {fmt(p1[1] - ny * 9)}" stroke="#ffd6dc" '
                 f'stroke-opacity="{op * 0.6}" stroke-width="8" fill="none" filter="url(#blur8)"/>')
    # Light falling from the upper left.
    g.append(poly([project(m, 0, 0), project(m, 0.5, 0), project(m, 0.2, 1), project(m, 0, 1)],
                  fill="#ffffff", fill_opacity="0.10", filter="url(#blur8)"))
    g.append("</g>")
    b.append("".join(g))
    # Fringe along the near edge.
    for i in range(0, 41):
        x, y = project(m, i / 40, 1)
        if i > 34:
            continue
        y += 4 * math.sin(i * 24 / 40 * 1.3) + 2
        b.append(f'<line x1="{fmt(x)}" y1="{fmt(y)}" x2="{fmt(x + r.uniform(-1.5, 1.5))}" y2="{fmt(y + 7)}" '
                 f'stroke="#b01428" stroke-width="1.4" stroke-linecap="round"/>')

    # Lupines at the sides, far ones first.
    fl = []
    for x, y, h, hue in [(34, 330, 96, "violet"), (70, 352, 120, "pink"), (16, 400, 140, "blue"),
                         (120, 312, 70, "violet"), (58, 470, 170, "violet"), (150, 298, 52, "white"),
                         (170, 520, 150, "pink"), (108, 530, 190, "blue"),
                         (676, 300, 62, "pink"), (712, 318, 84, "violet"), (754, 336, 108, "white"),
                         (786, 364, 130, "violet"), (640, 290, 48, "blue"),
                         (690, 528, 150, "blue"), (760, 520, 180, "pink"), (792, 470, 150, "violet")]:
        fl.append((y, lupine(x, y, h, hue, r)))
    fl.sort(key=lambda p: p[0])

    # Shadow and caustic of the bottle, then the bottle and a glass of water.
    bx, bbase = 392, 432
    b.append(f'<ellipse cx="{bx + 58}" cy="{bbase - 8}" rx="80" ry="15" fill="url(#shadow)" '
             f'transform="rotate(-8 {bx + 58} {bbase - 8})"/>')
    b.append(f'<ellipse cx="{bx + 44}" cy="{bbase - 2}" rx="38" ry="9" fill="url(#caustic)"/>')
    bottle_svg = svg_doc(W, H, bottle("b", bx, bbase, 384), bottle_defs("b"))
    mask_svg = svg_doc(W, H, bottle("b", bx, bbase, 384, mask_only=True))
    gx, gb = 548, 440
    b.append(f'<ellipse cx="{gx + 26}" cy="{gb - 4}" rx="40" ry="9" fill="url(#shadow)"/>')
    b.append(f'<ellipse cx="{gx + 16}" cy="{gb - 1}" rx="22" ry="5" fill="url(#caustic)"/>')
    b.append(f'<path d="M {gx - 30} {gb - 92} L {gx + 30} {gb - 92} L {gx + 25} {gb - 4} '
             f'Q {gx} {gb + 4} {gx - 25} {gb - 4} Z" fill="url(#tumbler)" stroke="#3f7fb0" '
             f'stroke-opacity="0.7" stroke-width="1.4"/>')
    b.append(f'<path d="M {gx - 28} {gb - 62} Q {gx} {gb - 56} {gx + 28} {gb - 62} L {gx + 25} {gb - 5} '
             f'Q {gx} {gb + 2} {gx - 25} {gb - 5} Z" fill="#7fc6f0" fill-opacity="0.35"/>')
    b.append(f'<ellipse cx="{gx}" cy="{gb - 62}" rx="28" ry="5" fill="#dff4ff" fill-opacity="0.8" '
             f'stroke="#8ccbee" stroke-width="1"/>')
    b.append(f'<ellipse cx="{gx}" cy="{gb - 92}" rx="30" ry="5.5" fill="none" stroke="#ffffff" '
             f'stroke-width="1.6"/>')
    b.append(f'<rect x="{gx - 12}" y="{gb - 72}" width="18" height="16" rx="3" fill="#ffffff" '
             f'fill-opacity="0.55" stroke="#b8e2fa" stroke-width="1" transform="rotate(12 {gx - 3} {gb - 64})"/>')
    b.append(f'<rect x="{gx + 4}" y="{gb - 66}" width="14" height="13" rx="3" fill="#ffffff" '
             f'fill-opacity="0.45" stroke="#b8e2fa" stroke-width="1" transform="rotate(-18 {gx + 11} {gb - 60})"/>')
    b.append(f'<path d="M {gx - 22} {gb - 86} L {gx - 18} {gb - 10}" stroke="#ffffff" stroke-opacity="0.85" '
             f'stroke-width="3.5" stroke-linecap="round"/>')
    # A lemon slice leaning on the glass.
    b.append(f'<circle cx="{gx + 30}" cy="{gb - 90}" r="13" fill="#ffe14d" stroke="#e8b90c" stroke-width="2"/>')
    for k in range(8):
        a = math.radians(k * 45)
        b.append(f'<line x1="{gx + 30}" y1="{gb - 90}" x2="{fmt(gx + 30 + math.cos(a) * 10)}" '
                 f'y2="{fmt(gb - 90 + math.sin(a) * 10)}" stroke="#fff7c4" stroke-width="1.2"/>')
    # Foreground lupines, a butterfly and a ladybird.
    b.append("".join(s for _, s in fl))
    bfx, bfy = 640, 360
    b.append(f'<g transform="translate({bfx} {bfy}) rotate(-15)">'
             '<ellipse cx="-7" cy="-5" rx="8" ry="6" fill="#ffd83a" stroke="#6b4a00" stroke-width="0.8"/>'
             '<ellipse cx="7" cy="-5" rx="8" ry="6" fill="#ffd83a" stroke="#6b4a00" stroke-width="0.8"/>'
             '<ellipse cx="-5" cy="4" rx="5" ry="4" fill="#ffb01f" stroke="#6b4a00" stroke-width="0.8"/>'
             '<ellipse cx="5" cy="4" rx="5" ry="4" fill="#ffb01f" stroke="#6b4a00" stroke-width="0.8"/>'
             '<rect x="-1" y="-9" width="2" height="16" rx="1" fill="#3a2a10"/>'
             '<path d="M 0 -9 L -4 -15 M 0 -9 L 4 -15" stroke="#3a2a10" stroke-width="0.8"/></g>')
    b.append('<g transform="translate(210 470)"><ellipse cx="0" cy="0" rx="7" ry="6" fill="#e8141c" '
             'stroke="#300" stroke-width="0.8"/><circle cx="-6" cy="0" r="3" fill="#111"/>'
             '<line x1="-2" y1="-6" x2="-2" y2="6" stroke="#111" stroke-width="0.8"/>'
             '<circle cx="2" cy="-2.5" r="1.5" fill="#111"/><circle cx="3" cy="2.5" r="1.5" fill="#111"/></g>')
    return svg_doc(W, H, "\n".join(b), defs), bottle_svg, mask_svg, (bx, 66.0 * 384 / 380)


def refract(scene: np.ndarray, mask: np.ndarray, cx: float, half: float) -> np.ndarray:
    """The water in the bottle is a cylindrical lens: what lies behind it is
    seen flipped left to right and magnified. Replaces the pixels under the
    water mask by that view (scene and mask at the same scale)."""
    h, w, _ = scene.shape
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    u = (xs + 0.5 - cx) / half
    xsrc = cx - u * half * 0.62 - 0.5
    ysrc = ys + 2.0 * (1 - u * u)
    x0 = np.clip(np.floor(xsrc).astype(int), 0, w - 2)
    y0 = np.clip(np.floor(ysrc).astype(int), 0, h - 2)
    fx = np.clip(xsrc - x0, 0, 1)[..., None]
    fy = np.clip(ysrc - y0, 0, 1)[..., None]
    s = scene
    bent = ((s[y0, x0] * (1 - fx) + s[y0, x0 + 1] * fx) * (1 - fy)
            + (s[y0 + 1, x0] * (1 - fx) + s[y0 + 1, x0 + 1] * fx) * fy)
    m = mask[..., None]
    return scene * (1 - m) + bent * m


def make(keep_svg: str | None = None):
    from PIL import Image
    scene_svg, bottle_svg, mask_svg, (bx, half) = build_svg()
    ss = 2
    scene = render_svg(scene_svg, W * ss, H * ss, supersample=1, keep=keep_svg)
    mask = render_svg(mask_svg, W * ss, H * ss, supersample=1)
    bot = render_svg(bottle_svg, W * ss, H * ss, supersample=1)
    sc = np.asarray(scene, dtype=np.float32)
    mk = np.asarray(mask, dtype=np.float32)[..., 3] / 255.0
    bent = refract(sc, mk, bx * ss, half * ss)
    img = Image.fromarray(np.clip(bent + 0.5, 0, 255).astype(np.uint8), "RGBA")
    img.alpha_composite(bot)
    img = img.resize((W, H), Image.LANCZOS)
    from common import flatten
    rgb = flatten(img)
    return soft_white_frame(rgb, 34.0, 22.0)


if __name__ == "__main__":
    import sys
    make().save(sys.argv[1] if len(sys.argv) > 1 else "/tmp/main.png")
