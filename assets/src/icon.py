# SPDX-License-Identifier: MIT
"""The program icon: the ルピナ bottle on a round badge of sky, grass and the red
cloth. Written as one Windows .ico with fifteen images (32 and 16 px at 4
bits; 48, 32, 24 and 16 px at 8, 24 and 32 bits; 256 px at 32 bits, stored as
PNG), and as PNGs for the Linux desktop."""

from __future__ import annotations

import io
import struct

import numpy as np
from PIL import Image

from common import POP_FONT, bottle, bottle_defs, render_svg, svg_doc

# (size, bits) in the order they are stored.
ICON_IMAGES = [(256, 32)] + [(s, b) for b in (32, 24, 8) for s in (48, 32, 24, 16)] + [(32, 4), (16, 4)]
HICOLOR_SIZES = [16, 24, 32, 48, 64, 128, 256]


def icon_svg(size: int) -> str:
    """The badge; below 32 px the bottle is drawn bolder and without text."""
    small = size < 64
    defs = bottle_defs("i") + """
<linearGradient id="badge" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#3f9be6"/>
  <stop offset="0.62" stop-color="#a8dcfa"/>
  <stop offset="0.63" stop-color="#6cc04a"/>
  <stop offset="1" stop-color="#2f8a2a"/>
</linearGradient>
<linearGradient id="ring" x1="0" x2="0" y1="0" y2="1">
  <stop offset="0" stop-color="#ffffff"/>
  <stop offset="1" stop-color="#d6e6f5"/>
</linearGradient>
"""
    b = ['<circle cx="128" cy="128" r="122" fill="url(#ring)"/>',
         '<circle cx="128" cy="128" r="122" fill="none" stroke="#14508f" stroke-width="6"/>',
         '<circle cx="128" cy="128" r="108" fill="url(#badge)"/>',
         '<path d="M 40 196 L 216 196 Q 200 234 128 236 Q 56 234 40 196 Z" fill="#d81f36"/>',
         '<path d="M 48 212 L 208 212" stroke="#ffffff" stroke-opacity="0.45" stroke-width="6"/>']
    if small:
        # A bold, simple bottle that survives 16 px.
        b.append('<rect x="104" y="20" width="48" height="32" rx="6" fill="#0d47a1"/>'
                 '<path d="M 96 56 L 160 56 C 160 76 196 84 196 112 L 196 214 Q 196 226 184 226 '
                 'L 72 226 Q 60 226 60 214 L 60 112 C 60 84 96 76 96 56 Z" fill="#e4f6ff" '
                 'stroke="#14508f" stroke-width="12"/>'
                 '<rect x="60" y="128" width="136" height="54" fill="#1565c0"/>'
                 '<rect x="80" y="70" width="16" height="140" rx="8" fill="#ffffff"/>')
        if size >= 32:
            b.append(f'<text x="128" y="172" font-family="{POP_FONT}" font-size="44" '
                     f'text-anchor="middle" fill="#ffffff">ル</text>')
    else:
        b.append('<g transform="translate(128 0) scale(1.45 1) translate(-128 0)">')
        b.append(bottle("i", 128, 232, 214, mask_only=True).replace('fill="#ffffff"', 'fill="#ffffff" fill-opacity="0.45"'))
        b.append(bottle("i", 128, 232, 214, detail=size >= 128, label_text="ルピナ" if size >= 128 else "ル"))
        b.append("</g>")
    svg = svg_doc(256, 256, "\n".join(b), defs)
    return svg.replace('width="256" height="256"', f'width="{size}" height="{size}"', 1)


def render_icon(size: int) -> Image.Image:
    return render_svg(icon_svg(size), size, size, supersample=4 if size < 64 else 2)


def _and_mask(alpha: np.ndarray) -> bytes:
    h, w = alpha.shape
    row_bytes = ((w + 31) // 32) * 4
    out = bytearray()
    for y in range(h - 1, -1, -1):
        bits = np.packbits((alpha[y] < 128).astype(np.uint8))
        out += bits.tobytes() + bytes(row_bytes - len(bits))
    return bytes(out)


def _dib(img: Image.Image, bits: int) -> bytes:
    w, h = img.size
    a = np.asarray(img, dtype=np.uint8)
    alpha = a[..., 3]
    palette = b""
    if bits == 32:
        rows = [a[y][:, [2, 1, 0, 3]].tobytes() for y in range(h - 1, -1, -1)]
        mask = _and_mask(alpha)
    else:
        # Low depths have no alpha: composite the soft edge on a light colour
        # and let the AND mask cut the outline.
        rgb = a[..., :3].astype(np.float32)
        af = alpha[..., None].astype(np.float32) / 255.0
        rgb = rgb * af + np.array([214, 230, 245], np.float32) * (1 - af)
        rgb = np.clip(rgb + 0.5, 0, 255).astype(np.uint8)
        mask = _and_mask(alpha)
        if bits == 24:
            rows = [rgb[y][:, ::-1].tobytes() for y in range(h - 1, -1, -1)]
        else:
            colours = 16 if bits == 4 else 256
            q = Image.fromarray(rgb, "RGB").quantize(colors=colours, method=Image.Quantize.MEDIANCUT,
                                                     dither=Image.Dither.NONE)
            pal = q.getpalette()[: colours * 3]
            pal += [0] * (colours * 3 - len(pal))
            palette = b"".join(bytes((pal[i * 3 + 2], pal[i * 3 + 1], pal[i * 3], 0)) for i in range(colours))
            idx = np.asarray(q, dtype=np.uint8)
            rows = []
            for y in range(h - 1, -1, -1):
                r = idx[y]
                if bits == 4:
                    r = ((r[0::2] << 4) | r[1::2]).astype(np.uint8)
                rows.append(r.tobytes())
    stride = ((w * bits + 31) // 32) * 4
    xor = b"".join(r + bytes(stride - len(r)) for r in rows)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + palette + xor + mask


def write_ico(path: str) -> dict[int, Image.Image]:
    rendered = {}
    blobs = []
    for size, bits in ICON_IMAGES:
        img = rendered.setdefault(size, render_icon(size))
        if size == 256:
            buf = io.BytesIO()
            img.save(buf, format="PNG", optimize=True)
            blobs.append(buf.getvalue())
        else:
            blobs.append(_dib(img, bits))
    out = bytearray(struct.pack("<HHH", 0, 1, len(ICON_IMAGES)))
    offset = 6 + 16 * len(ICON_IMAGES)
    for (size, bits), blob in zip(ICON_IMAGES, blobs):
        colours = 16 if bits == 4 else 0
        dim = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, colours, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(out)
    return rendered


if __name__ == "__main__":
    write_ico("/tmp/rupina.ico")
    for s in (16, 32, 48, 256):
        render_icon(s).save(f"/tmp/icon{s}.png")
