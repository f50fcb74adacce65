#!/usr/bin/env python3
"""Writes an SVG that lays out the built sprites in a labelled grid, for rsvg-convert to draw.

    contact_sheet.py SHEET.svg SPRITE.png...

The sprites are linked by their path relative to SHEET.svg: librsvg only loads images that sit
at or below the SVG's own folder, so SHEET.svg belongs above the art/ folder.
"""

import os
import struct
import sys
from xml.sax.saxutils import escape

CELL_W, CELL_H, PAD, LABEL_H, COLUMNS = 232, 212, 16, 34, 8
# Overlays are also shown on the sprite they are drawn for: name prefix -> base sprite.
OVERLAYS = {"fatdude_face_": "fatdude_body", "drone_eyes": "drone"}


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"contact_sheet: {path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def main(argv):
    if len(argv) < 3:
        print("usage: contact_sheet.py SHEET.svg SPRITE.png...", file=sys.stderr)
        return 2
    svg_path, sprites = argv[1], sorted(argv[2:], key=os.path.basename)
    base = os.path.dirname(os.path.abspath(svg_path))
    by_name = {os.path.splitext(os.path.basename(p))[0]: p for p in sprites}
    cells = [(name, [path]) for name, path in by_name.items()]
    for name, path in by_name.items():
        for prefix, base_name in OVERLAYS.items():
            if name.startswith(prefix) and base_name in by_name:
                cells.append((f"{base_name} + {name}", [by_name[base_name], path]))
    rows = (len(cells) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL_W + PAD, rows * CELL_H + PAD + 56
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
        # Checks behind each sprite show where it is transparent.
        '<defs><pattern id="checks" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#8f8896"/><rect width="8" height="8" fill="#a8a2ae"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#a8a2ae"/></pattern></defs>',
        f'<rect width="{width}" height="{height}" fill="#3b2f3a"/>',
        f'<text x="{PAD}" y="40" font-family="Comic Neue, DejaVu Sans, sans-serif" '
        f'font-weight="bold" font-size="30" fill="#ffe9a8">Blubbermere art — {len(by_name)} '
        f'sprites</text>',
    ]
    for i, (name, layers) in enumerate(cells):
        w, h = png_size(layers[0])
        col, row = i % COLUMNS, i // COLUMNS
        x0, y0 = PAD + col * CELL_W, 56 + PAD + row * CELL_H
        box_w, box_h = CELL_W - PAD, CELL_H - PAD - LABEL_H
        # Tiny textures are blown up so they can be seen at all.
        scale = min(box_w / w, box_h / h, max(2.0, 48.0 / max(w, h)))
        dw, dh = w * scale, h * scale
        out.append(f'<rect x="{x0}" y="{y0}" width="{box_w}" height="{box_h}" rx="8" '
                   f'fill="url(#checks)"/>')
        for path in layers:
            href = os.path.relpath(os.path.abspath(path), base).replace(os.sep, "/")
            out.append(f'<image x="{x0 + (box_w - dw) / 2:.1f}" y="{y0 + (box_h - dh) / 2:.1f}" '
                       f'width="{dw:.1f}" height="{dh:.1f}" xlink:href="{escape(href)}" '
                       f'preserveAspectRatio="none"/>')
        size = f"{w}×{h}" if len(layers) == 1 else "overlay on its base"
        out.append(f'<text x="{x0 + box_w / 2}" y="{y0 + box_h + 18}" text-anchor="middle" '
                   f'font-family="DejaVu Sans, sans-serif" font-size="{14 if len(name) < 28 else 11}" '
                   f'fill="#fff4e0">{escape(name)}</text>')
        out.append(f'<text x="{x0 + box_w / 2}" y="{y0 + box_h + 33}" text-anchor="middle" '
                   f'font-family="DejaVu Sans, sans-serif" font-size="11" fill="#c9b8c4">'
                   f'{size}</text>')
    out.append("</svg>")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
