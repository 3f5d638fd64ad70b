#!/usr/bin/python3
"""Draws the program's icons from its emblem.

Usage: make_icons.py EMBLEM.bmp OUTPUT_FOLDER SIZE...

Writes OUTPUT_FOLDER/NxN/kvarel.png for every size N. The emblem's ground, the
colour of its bottom-left pixel, becomes transparent, as in the window; the
picture is centred on a square and scaled with premultiplied alpha, so that the
transparent ground does not bleed a white rim into the medallion's edge.
"""
import os
import sys

from PIL import Image


def transparent_square(emblem):
    rgba = emblem.convert("RGBA")
    ground = rgba.getpixel((0, rgba.height - 1))
    rgba.putdata([(r, g, b, 0) if (r, g, b, a) == ground else (r, g, b, a)
                  for (r, g, b, a) in rgba.getdata()])
    side = max(rgba.size)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    square.paste(rgba, ((side - rgba.width) // 2, (side - rgba.height) // 2))
    return square


def main():
    emblem_path, folder, *sizes = sys.argv[1:]
    square = transparent_square(Image.open(emblem_path)).convert("RGBa")
    for size in map(int, sizes):
        icon = square.resize((size, size), Image.Resampling.LANCZOS).convert("RGBA")
        target = os.path.join(folder, f"{size}x{size}")
        os.makedirs(target, exist_ok=True)
        icon.save(os.path.join(target, "kvarel.png"), optimize=True)


if __name__ == "__main__":
    main()
