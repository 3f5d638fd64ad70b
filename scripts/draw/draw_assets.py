#!/usr/bin/python3
"""Draws the program's two built-in pictures:

  assets/emblem.bmp      173 x 171, 24-bit: the golden medallion of the welcome screen
  assets/exit_glyph.bmp  16 x 16, 4-bit: the open door on the exit button

Run from anywhere with Debian's Python and its PIL (python3-pil), with the fonts
of fonts-dejavu-core and fonts-liberation installed:

  /usr/bin/python3 scripts/draw/draw_assets.py [FOLDER]

FOLDER, when given, gets the two files in place of assets/.

Nothing is random, so a second run rewrites both files byte for byte.
"""

import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw

import bmpfile
from drawing import colourise, font, ramp, shrink, star_points

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'assets')

# --- emblem ------------------------------------------------------------------

S = 4                              # supersampling factor
WIDTH, HEIGHT = 173, 171
CX, CY = WIDTH * S / 2, HEIGHT * S / 2
R_OUTER = 84 * S                   # edge of the medallion
R_EDGE = 82 * S                    # the rounded outer lip starts here
R_RIM = 61 * S                     # inner edge of the lettered rim
R_FACE = 59 * S                    # the flat face inside the groove
LIGHT = (-0.5, -0.62, 0.6)         # from the top left, towards the viewer

GOLD = ramp([(0.0, (74, 42, 6)), (0.3, (150, 100, 22)), (0.55, (212, 163, 52)),
             (0.8, (244, 210, 104)), (1.0, (254, 243, 190))])


def _shade(nx, ny, nz):
    n = math.sqrt(nx * nx + ny * ny + nz * nz)
    lx, ly, lz = LIGHT
    l = math.sqrt(lx * lx + ly * ly + lz * lz)
    diffuse = max(0.0, (nx * lx + ny * ly + nz * lz) / (n * l))
    # Half-vector towards a viewer straight in front gives the metal its glint.
    hx, hy, hz = lx / l, ly / l, lz / l + 1
    h = math.sqrt(hx * hx + hy * hy + hz * hz)
    glint = max(0.0, (nx * hx + ny * hy + nz * hz) / (n * h)) ** 24
    return diffuse, glint


def _relief():
    """Brightness of the bare medallion (0..1 as L) and its coverage mask."""
    width, height = WIDTH * S, HEIGHT * S
    light, cover = [], []
    for y in range(height):
        dy = y + 0.5 - CY
        for x in range(width):
            dx = x + 0.5 - CX
            r = math.hypot(dx, dy)
            if r > R_OUTER:
                light.append(0)
                cover.append(0)
                continue
            ux, uy = (dx / r, dy / r) if r else (0.0, 0.0)
            cover.append(255)
            if r > R_EDGE:                 # rounded outer lip
                t = (r - R_EDGE) / (R_OUTER - R_EDGE)
                slope = 0.4 + 2.2 * t
                d, s = _shade(ux * slope, uy * slope, 1)
                value = 0.08 + 0.55 * d + 0.3 * s
            elif r > R_RIM:                # the rim: bevels at both sides, flat between
                t = (r - R_RIM) / (R_EDGE - R_RIM)
                if t < 0.12:
                    slope = -1.1 * (1 - t / 0.12)
                elif t > 0.82:
                    slope = 1.1 * (t - 0.82) / 0.18
                else:
                    slope = 0.0
                d, s = _shade(ux * slope, uy * slope, 1)
                value = 0.1 + 0.72 * d + 0.35 * s
            elif r > R_FACE:               # groove between rim and face
                value = 0.12
            else:                          # face: flat, lit across from top left
                along = -(dx * LIGHT[0] + dy * LIGHT[1]) / R_FACE
                value = 0.6 + 0.22 * along
            light.append(max(0, min(255, round(value * 255))))
    field = Image.new('L', (width, height))
    field.putdata(light)
    mask = Image.new('L', (width, height))
    mask.putdata(cover)
    return field, mask


def _rim_text_mask():
    """"ТЕСТ" four times round the rim, tops outwards, stars between."""
    size = (WIDTH * S, HEIGHT * S)
    mask = Image.new('L', size, 0)
    letters_font = font('DejaVuSans-Bold.ttf', 15 * S)
    word = 'ТЕСТ'
    spacing = 1.2 * S
    cap = letters_font.getbbox('Т', anchor='ls')[1] * -1
    r_mid = (R_RIM + R_EDGE) / 2
    advances = [letters_font.getlength(ch) for ch in word]
    word_length = sum(advances) + spacing * (len(word) - 1)
    box = int(24 * S)
    for k in range(4):
        centre = -90 + 90 * k        # degrees; 0 points right, the screen's y grows down
        start = centre - math.degrees(word_length / 2 / r_mid)
        pos = 0.0
        for ch, adv in zip(word, advances):
            angle = start + math.degrees((pos + adv / 2) / r_mid)
            glyph = Image.new('L', (box, box), 0)
            ImageDraw.Draw(glyph).text((box / 2, box / 2 + cap / 2), ch, font=letters_font,
                                       fill=255, anchor='ms')
            glyph = glyph.rotate(-(angle + 90), resample=Image.BICUBIC, center=(box / 2, box / 2))
            a = math.radians(angle)
            gx = CX + r_mid * math.cos(a) - box / 2
            gy = CY + r_mid * math.sin(a) - box / 2
            mask.paste(255, (round(gx), round(gy)), glyph)
            pos += adv + spacing
        a = math.radians(centre + 45)
        star = star_points(CX + r_mid * math.cos(a), CY + r_mid * math.sin(a),
                           6.4 * S, 2.6 * S, angle_deg=centre + 45)
        ImageDraw.Draw(mask).polygon(star, fill=255)
    return mask


def _beads():
    """A ring of small raised dots just inside the groove."""
    size = (WIDTH * S, HEIGHT * S)
    dots = Image.new('L', size, 0)
    draw = ImageDraw.Draw(dots)
    r_ring, r_dot, count = 55 * S, 1.3 * S, 60
    for i in range(count):
        a = 2 * math.pi * i / count
        x, y = CX + r_ring * math.cos(a), CY + r_ring * math.sin(a)
        draw.ellipse((x - r_dot, y - r_dot, x + r_dot, y + r_dot), fill=255)
    return dots


def _monogram_mask():
    size = (WIDTH * S, HEIGHT * S)
    mask = Image.new('L', size, 0)
    mono = font('LiberationSerif-Bold.ttf', 92 * S)
    ImageDraw.Draw(mask).text((CX, CY), 'K', font=mono, fill=255, anchor='mm')
    # 'mm' centres on the ascender box; move the capital's own box to the centre.
    left, top, right, bottom = mask.getbbox()
    dx = round(CX - (left + right) / 2)
    dy = round(CY - (top + bottom) / 2)
    return ImageChops.offset(mask, dx, dy)


def _shifted(mask, dx, dy):
    return ImageChops.offset(mask, round(dx), round(dy))


def _apply(field, mask, value):
    """Paints value into the L field through the mask."""
    field.paste(round(value * 255), (0, 0), mask)


def draw_emblem():
    field, cover = _relief()

    text = _rim_text_mask()
    # Engraved: the lower-right wall of each cut catches the light.
    _apply(field, _shifted(text, 0.8 * S, 0.8 * S), 0.95)
    _apply(field, text, 0.14)

    beads = _beads()
    _apply(field, _shifted(beads, 0.5 * S, 0.5 * S), 0.2)
    _apply(field, _shifted(beads, -0.3 * S, -0.3 * S), 0.98)
    _apply(field, _shifted(beads, -0.1 * S, -0.1 * S), 0.72)

    k = _monogram_mask()
    # Raised: a shadow to the lower right, a bright edge to the upper left, then
    # the letter's own face lit across like the rim.
    _apply(field, _shifted(k, 1.6 * S, 1.6 * S), 0.1)
    _apply(field, _shifted(k, -0.8 * S, -0.8 * S), 1.0)
    face = Image.linear_gradient('L').rotate(45, resample=Image.BICUBIC, expand=True)
    face = face.resize(field.size, Image.BICUBIC).point(lambda v: round(157 - v * 0.33))
    field.paste(face, (0, 0), k)

    medal = colourise(field, GOLD)
    art = Image.new('RGB', medal.size, (255, 255, 255))
    art.paste(medal, (0, 0), cover)
    small = shrink(art, S)
    # White is the transparent ground: keep it out of the medallion itself.
    coverage = shrink(cover, S)
    pixels = small.load()
    cov = coverage.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if cov[x, y] == 0:
                pixels[x, y] = (255, 255, 255)
            elif pixels[x, y] == (255, 255, 255):
                pixels[x, y] = (254, 254, 254)
    return small


# --- exit glyph ----------------------------------------------------------------

# An open door: the leaf swings inwards on its left hinge, daylight shows
# through the doorway. '.' silver (the transparent ground), '#' black,
# 't' teal, 'w' white, 'y' yellow.
DOOR = [
    '................',
    '..############..',
    '..###yyyyyyyy#..',
    '..#tt##yyyyyy#..',
    '..#tttt##yyyy#..',
    '..#ttttt#yyyy#..',
    '..#ttttt#yyyy#..',
    '..#ttttw#yyyy#..',
    '..#ttttw#yyyy#..',
    '..#ttttt#yyyy#..',
    '..#ttttt#yyyy#..',
    '..#tttt##yyyy#..',
    '..#tt##yyyyyy#..',
    '..###yyyyyyyy#..',
    '..############..',
    '................',
]
DOOR_COLOURS = {'.': 7, '#': 0, 't': 6, 'w': 15, 'y': 11}


def draw_exit_glyph():
    return [[DOOR_COLOURS[ch] for ch in row] for row in DOOR]


def main():
    emblem = draw_emblem()
    with open(os.path.join(ASSETS, 'emblem.bmp'), 'wb') as f:
        f.write(bmpfile.bmp24(emblem))
    glyph = draw_exit_glyph()
    with open(os.path.join(ASSETS, 'exit_glyph.bmp'), 'wb') as f:
        f.write(bmpfile.bmp4(glyph, 16, 16))


if __name__ == '__main__':
    main()
