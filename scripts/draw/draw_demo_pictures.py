#!/usr/bin/python3
"""Draws the pictures of the demo test in examples/demo/image/:

  fig1.bmp   24-bit bitmap, 300 x 200: a right triangle with its altitude
  fig2.ico   icon, 48 x 48 and 32 x 32: a plus sign on a green button
  fig3.jpg   JPEG, 640 x 480: a mountain lake at sunset
  fig4.jpeg  JPEG, 400 x 300: a wooden chessboard of 8 x 8 squares on a table
  fig5.wmf   Windows Metafile, 300 x 200: a circle in a square beside a triangle
  fig6.emf   Enhanced Metafile, 288 x 192: a blue rectangle, a red ellipse and a
             green hexagon
  dog5.bmp .. dog2.bmp  24-bit bitmaps, 113 x 201: the grade pictures, a dog
             from delighted (5) to sad (2) under the grade drawn large

Run from anywhere with Debian's Python and its PIL (python3-pil), with the fonts
of fonts-dejavu-core and fonts-liberation installed:

  /usr/bin/python3 scripts/draw/draw_demo_pictures.py [FOLDER]

FOLDER, when given, gets the pictures in place of examples/demo/image/.

Random details come from fixed seeds, so a second run rewrites every file byte
for byte (the JPEGs given the same libjpeg as PIL's).
"""

import math
import os
import sys

from PIL import Image, ImageDraw

import bmpfile
import emffile
import grade_dog
import scenes
import wmffile
from drawing import font, shrink

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'examples', 'demo', 'image')


def _write(name, data):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


def triangle_diagram():
    """Right triangle ABC, right angle at C, with the altitude CH."""
    s = 4
    width, height = 300, 200
    img = Image.new('RGB', (width * s, height * s), (255, 255, 255))
    d = ImageDraw.Draw(img)

    def p(x, y):
        return (x * s, y * s)

    a, b = (22, 172), (278, 172)
    theta = math.radians(122)
    c = (150 + 128 * math.cos(theta), 172 - 128 * math.sin(theta))
    h = (c[0], 172)
    ink = (20, 30, 60)
    d.polygon([p(*a), p(*b), p(*c)], fill=(214, 232, 250))
    d.polygon([p(*a), p(*h), p(*c)], fill=(190, 216, 244))
    # Dashed altitude from C down to H.
    y = c[1]
    while y < h[1]:
        d.line([p(c[0], y), p(c[0], min(y + 5, h[1]))], fill=ink, width=round(1.2 * s))
        y += 9
    # Right-angle marks at C and H.
    ux, uy = (a[0] - c[0]), (a[1] - c[1])
    n = math.hypot(ux, uy)
    ux, uy = ux / n * 12, uy / n * 12
    vx, vy = (b[0] - c[0]), (b[1] - c[1])
    n = math.hypot(vx, vy)
    vx, vy = vx / n * 12, vy / n * 12
    d.line([p(c[0] + ux, c[1] + uy), p(c[0] + ux + vx, c[1] + uy + vy), p(c[0] + vx, c[1] + vy)],
           fill=ink, width=round(1.2 * s))
    d.line([p(h[0] + 9, h[1]), p(h[0] + 9, h[1] - 9), p(h[0], h[1] - 9)], fill=ink,
           width=round(1.2 * s))
    # Angle arc at A.
    alpha = math.degrees(math.atan2(c[1] - a[1], c[0] - a[0]))
    d.arc([p(a[0] - 26, a[1] - 26), p(a[0] + 26, a[1] + 26)], alpha, 0, fill=(200, 40, 40),
          width=round(1.6 * s))
    d.line([p(*a), p(*b), p(*c), p(*a)], fill=ink, width=round(2.2 * s), joint='curve')
    for q in (a, b, c, h):
        d.ellipse([p(q[0] - 2.2, q[1] - 2.2), p(q[0] + 2.2, q[1] + 2.2)], fill=ink)

    letter = font('LiberationSerif-Italic.ttf', 20 * s)
    side = font('LiberationSerif-Italic.ttf', 18 * s)
    greek = font('DejaVuSerif-Italic.ttf', 15 * s)
    d.text(p(a[0] - 6, a[1] + 4), 'A', font=letter, fill=ink, anchor='rt')
    d.text(p(b[0] + 6, b[1] + 4), 'B', font=letter, fill=ink, anchor='lt')
    d.text(p(c[0], c[1] - 6), 'C', font=letter, fill=ink, anchor='mb')
    d.text(p(h[0], h[1] + 4), 'H', font=letter, fill=ink, anchor='mt')
    d.text(p((a[0] + c[0]) / 2 - 8, (a[1] + c[1]) / 2 - 4), 'b', font=side, fill=ink,
           anchor='rb')
    d.text(p((b[0] + c[0]) / 2 + 8, (b[1] + c[1]) / 2 - 4), 'a', font=side, fill=ink,
           anchor='lb')
    d.text(p((a[0] + b[0]) / 2 + 45, a[1] + 4), 'c', font=side, fill=ink, anchor='mt')
    half = math.radians(alpha / 2)
    d.text(p(a[0] + 40 * math.cos(half), a[1] + 40 * math.sin(half)), 'α', font=greek,
           fill=(200, 40, 40), anchor='mm')
    return shrink(img, s)


def plus_icon(size):
    """A round green button with a white plus sign, on a clear ground."""
    s = 8
    big = size * s
    img = Image.new('RGBA', (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = big * 0.04
    d.ellipse([m, m + big * 0.03, big - m, big - m + big * 0.02], fill=(10, 50, 20, 90))
    d.ellipse([m, m, big - m, big - m - big * 0.02], fill=(20, 110, 40, 255))
    inset = big * 0.09
    for i in range(24):
        t = i / 23
        colour = (int(50 + 90 * t), int(160 + 70 * t), int(70 + 80 * t), 255)
        r = (big / 2 - inset) * (1 - 0.35 * t)
        cx, cy = big / 2 - big * 0.08 * t, big / 2 - big * 0.1 * t
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=colour)
    arm, half = big * 0.27, big * 0.075
    for dx, dy, colour in ((big * 0.02, big * 0.03, (10, 60, 20, 150)),
                           (0, 0, (255, 255, 255, 255))):
        cx, cy = big / 2 + dx, big / 2 + dy
        d.rounded_rectangle([cx - arm, cy - half, cx + arm, cy + half], half * 0.5, fill=colour)
        d.rounded_rectangle([cx - half, cy - arm, cx + half, cy + arm], half * 0.5, fill=colour)
    return img.resize((size, size), Image.LANCZOS)


def geometry_wmf():
    """A circle inscribed in a square, and a triangle on the same base line."""
    wmf = wmffile.Wmf(300, 200, 96)
    # A card under the whole picture, so that players which size a metafile by
    # what it draws still see all of it.
    no_line = wmf.pen((0, 0, 0), 0, wmffile.PS_NULL)
    wmf.select(no_line)
    card = wmf.brush((255, 255, 255))
    wmf.select(card)
    wmf.rectangle(0, 0, 300, 200)
    outline = wmf.pen((0, 0, 0), 2)
    wmf.select(outline)
    wmf.delete(no_line)
    square = wmf.brush((255, 236, 160))
    wmf.select(square)
    wmf.delete(card)
    wmf.rectangle(20, 20, 180, 180)
    circle = wmf.brush((120, 180, 240))
    wmf.select(circle)
    wmf.delete(square)
    wmf.ellipse(20, 20, 180, 180)
    triangle = wmf.brush((110, 200, 110))
    wmf.select(triangle)
    wmf.delete(circle)
    wmf.polygon([(200, 180), (285, 180), (242, 40)])
    centre = wmf.brush((200, 30, 30))
    wmf.select(centre)
    wmf.delete(triangle)
    wmf.ellipse(96, 96, 104, 104)
    wmf.delete(centre)
    wmf.delete(outline)
    return wmf.tobytes()


def shapes_emf():
    """A blue rectangle, a red ellipse and a green hexagon on a white card."""
    emf = emffile.Emf(288, 192, 'Kvarel\0shapes\0')
    no_line = emf.pen((0, 0, 0), 0, emffile.PS_NULL)
    emf.select(no_line)
    card = emf.brush((255, 255, 255))
    emf.select(card)
    emf.rectangle(0, 0, 288, 192)
    edge = emf.pen((0, 0, 0), 2)
    emf.select(edge)
    rectangle = emf.brush((80, 140, 225))
    emf.select(rectangle)
    emf.rectangle(16, 50, 78, 142)
    ellipse = emf.brush((225, 45, 45))
    emf.select(ellipse)
    emf.ellipse(94, 62, 182, 130)
    hexagon = emf.brush((95, 185, 95))
    emf.select(hexagon)
    emf.polygon([(round(234 + 38 * math.cos(math.radians(60 * k))),
                  round(96 + 38 * math.sin(math.radians(60 * k)))) for k in range(6)])
    # Let go of our objects before deleting them.
    emf.select_stock(emffile.WHITE_BRUSH)
    emf.select_stock(emffile.BLACK_PEN)
    for handle in (no_line, card, rectangle, ellipse, hexagon, edge):
        emf.delete(handle)
    return emf.tobytes()


def main():
    os.makedirs(OUT, exist_ok=True)
    _write('fig1.bmp', bmpfile.bmp24(triangle_diagram()))
    _write('fig2.ico', bmpfile.ico([plus_icon(48), plus_icon(32)]))
    scenes.mountain_lake().save(os.path.join(OUT, 'fig3.jpg'), quality=90)
    scenes.chessboard().save(os.path.join(OUT, 'fig4.jpeg'), quality=90)
    _write('fig5.wmf', geometry_wmf())
    _write('fig6.emf', shapes_emf())
    for grade in (5, 4, 3, 2):
        _write('dog%d.bmp' % grade, bmpfile.bmp24(grade_dog.draw(grade)))


if __name__ == '__main__':
    main()
