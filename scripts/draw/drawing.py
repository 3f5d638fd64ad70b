"""Small drawing aids shared by the picture scripts: fonts, shapes, gradients."""

import math

from PIL import Image, ImageFont

FONT_DIRS = {
    'DejaVu': '/usr/share/fonts/truetype/dejavu/',
    'Liberation': '/usr/share/fonts/truetype/liberation/',
}


def font(file_name, size):
    """A font from Debian's fonts-dejavu or fonts-liberation. The basic layout
    engine keeps the glyph placement independent of the installed shaper."""
    family = 'DejaVu' if file_name.startswith('DejaVu') else 'Liberation'
    return ImageFont.truetype(FONT_DIRS[family] + file_name, size,
                              layout_engine=ImageFont.Layout.BASIC)


def ellipse_points(cx, cy, rx, ry, angle_deg=0.0, steps=72):
    """An ellipse turned by angle_deg (clockwise on screen) as a polygon."""
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x, y = rx * math.cos(t), ry * math.sin(t)
        points.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return points


def star_points(cx, cy, outer, inner, tips=5, angle_deg=-90.0):
    points = []
    for i in range(tips * 2):
        r = outer if i % 2 == 0 else inner
        t = math.radians(angle_deg + 180.0 * i / tips)
        points.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return points


def lerp_colour(c0, c1, t):
    return tuple(round(a + (b - a) * t) for a, b in zip(c0, c1))


def ramp(stops):
    """A 256-entry colour table through (position 0..1, colour) stops."""
    table = []
    for i in range(256):
        t = i / 255
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                table.append(lerp_colour(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 0))
                break
    return table


def colourise(grey, table):
    """Maps an L image through a 256-entry colour table."""
    channels = [grey.point([c[k] for c in table]) for k in range(3)]
    return Image.merge('RGB', channels)


def vertical_gradient(size, stops):
    """An RGB image whose colour runs from top to bottom through the stops."""
    width, height = size
    table = ramp(stops)
    column = Image.new('L', (1, height))
    column.putdata([round(255 * y / max(1, height - 1)) for y in range(height)])
    return colourise(column, table).resize((width, height), Image.NEAREST)


def shrink(image, factor):
    """Box-filters a supersampled drawing down; no ringing at hard edges."""
    return image.reduce(factor)
