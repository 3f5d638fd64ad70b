"""The grade pictures: a sitting cartoon dog under the grade in a round badge;
the dog is delighted at 5, pleased at 4, unsure at 3 and sad at 2."""

import math

from PIL import ImageDraw

from drawing import ellipse_points, font, shrink, star_points, vertical_gradient

WIDTH, HEIGHT = 113, 201
S = 4

FUR = (218, 164, 98)
DARK_FUR = (146, 88, 46)
WHITE_FUR = (252, 248, 238)
LINE = (72, 46, 26)
NOSE = (36, 26, 22)

MOODS = {
    # badge colour, background top and bottom
    5: ((46, 160, 72), (214, 244, 206), (250, 253, 236)),
    4: ((44, 116, 206), (210, 230, 250), (246, 250, 255)),
    3: ((230, 150, 34), (252, 238, 196), (255, 252, 240)),
    2: ((200, 56, 52), (214, 218, 228), (240, 242, 246)),
}


class _Pen:
    """Drawing in picture pixels on the supersampled canvas."""

    def __init__(self, img):
        self.d = ImageDraw.Draw(img)
        self.w = round(1.5 * S)

    def pts(self, points):
        return [(x * S, y * S) for x, y in points]

    def oval(self, cx, cy, rx, ry, fill, angle=0.0, outline=LINE):
        self.d.polygon(self.pts(ellipse_points(cx, cy, rx, ry, angle)), fill=fill,
                       outline=outline, width=self.w if outline else 0)

    def poly(self, points, fill, outline=LINE):
        self.d.polygon(self.pts(points), fill=fill, outline=outline,
                       width=self.w if outline else 0)

    def line(self, points, fill=LINE, width=1.5):
        self.d.line(self.pts(points), fill=fill, width=round(width * S), joint='curve')
        r = width * S / 2
        for x, y in self.pts([points[0], points[-1]]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def arc(self, cx, cy, rx, ry, start, end, fill=LINE, width=1.5):
        points = [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
                  for a in _steps(start, end)]
        self.line(points, fill, width)


def _steps(start, end, n=24):
    return [start + (end - start) * i / n for i in range(n + 1)]


def _badge(pen, grade, colour):
    cx, cy, r = WIDTH / 2, 38, 31
    pen.oval(cx + 1.2, cy + 1.6, r + 1, r + 1, (150, 150, 150), outline=None)
    pen.oval(cx, cy, r + 1, r + 1, (255, 255, 255), outline=(90, 90, 90))
    pen.oval(cx, cy, r - 3, r - 3, colour, outline=None)
    light = tuple(min(255, c + 40) for c in colour)
    pen.oval(cx - 6, cy - 9, r - 13, r - 17, light, outline=None)
    digit = font('DejaVuSans-Bold.ttf', 48 * S)
    shadow = tuple(max(0, c - 70) for c in colour)
    pen.d.text(((cx + 1.2) * S, (cy + 2.4) * S), str(grade), font=digit, fill=shadow,
               anchor='mm')
    pen.d.text((cx * S, (cy + 1) * S), str(grade), font=digit, fill=(255, 255, 255),
               anchor='mm')


def _tail(pen, grade):
    if grade == 5:
        points = [(78, 174), (92, 166), (101, 150), (103, 136)]
    elif grade == 4:
        points = [(78, 174), (93, 170), (102, 158), (104, 148)]
    elif grade == 3:
        points = [(78, 176), (92, 176), (104, 174)]
    else:
        points = [(78, 180), (88, 188), (94, 197)]
    pen.line(points, LINE, 7.5)
    pen.line(points, FUR, 4.5)
    if grade == 5:
        for dx, dy in ((8, -4), (9, 3)):
            pen.arc(103 + dx - 6, 140 + dy, 5, 7, -50, 50, (120, 120, 120), 1)


def _body(pen):
    cx = WIDTH / 2
    pen.oval(cx - 22, 182, 13, 12, FUR)          # haunches
    pen.oval(cx + 22, 182, 13, 12, FUR)
    pen.oval(cx, 160, 26, 31, FUR)
    pen.oval(cx, 150, 12, 17, WHITE_FUR, outline=None)
    for side in (-1, 1):                          # front legs, rising out of the body, and paws
        x = cx + side * 8.5
        pen.poly([(x - 5, 164), (x + 5, 164), (x + 5, 190), (x - 5, 190)], FUR, outline=None)
        pen.line([(x - 5, 172), (x - 5, 189)], LINE, 1.5)
        pen.line([(x + 5, 172), (x + 5, 189)], LINE, 1.5)
        pen.oval(x, 191, 7.5, 5, WHITE_FUR)
        pen.line([(x - 1.5, 189), (x - 1.5, 193)], LINE, 1)
        pen.line([(x + 1.5, 189), (x + 1.5, 193)], LINE, 1)


def _ears(pen, grade):
    cx = WIDTH / 2
    # (distance from the middle, height, tilt): perked up when happy, limp when sad.
    ear = {5: (29, 92, 38), 4: (29, 97, 24), 3: (28, 103, 12), 2: (25, 112, 4)}[grade]
    offset, y, tilt = ear
    pen.oval(cx - offset, y, 9, 19, DARK_FUR, angle=tilt)
    pen.oval(cx + offset, y, 9, 19, DARK_FUR, angle=-tilt)


def _head(pen):
    cx = WIDTH / 2
    pen.oval(cx, 104, 29, 26, FUR)
    pen.oval(cx - 9, 93, 8, 7, (228, 180, 120), outline=None)   # a lighter brow patch
    pen.oval(cx, 119, 16, 11, WHITE_FUR)


def _eyes(pen, grade):
    cx = WIDTH / 2
    for side in (-1, 1):
        x, y = cx + side * 11, 101
        if grade == 5:
            pen.arc(x, y + 2, 5, 5, 200, 340, NOSE, 2)             # closed with laughter
        else:
            r = 4.2 if grade == 4 else 3.8
            pen.oval(x, y, r, r * 1.1, NOSE, outline=None)
            pen.oval(x - 1.3, y - 1.6, 1.3, 1.3, (255, 255, 255), outline=None)
        if grade == 2:                                              # brows up in the middle
            pen.line([(x - side * 4, y - 9), (x + side * 4, y - 6)], LINE, 1.6)
        elif grade == 3:
            pen.line([(x - 4, y - 8), (x + 4, y - 8)], LINE, 1.4)
    if grade in (5, 4):
        for side in (-1, 1):
            pen.oval(cx + side * 20, 114, 4.5, 3, (244, 150, 140), outline=None)


def _mouth(pen, grade):
    cx = WIDTH / 2
    pen.oval(cx, 112, 6, 4.3, NOSE, outline=None)
    pen.oval(cx - 2, 110.6, 2, 1.2, (130, 120, 120), outline=None)
    pen.line([(cx, 116), (cx, 119)], LINE, 1.3)
    if grade == 5:
        mouth = [(cx - 11, 119)] + [(cx + 11 * math.cos(math.radians(a)),
                                     119 + 10 * math.sin(math.radians(a)))
                                    for a in _steps(180, 0, 16)[::-1]]
        pen.poly(mouth, (150, 40, 40))
        pen.oval(cx + 2, 127, 5, 6, (240, 110, 120), outline=LINE)
        pen.line([(cx + 2, 123), (cx + 2, 129)], (200, 70, 80), 1)
    elif grade == 4:
        pen.arc(cx - 4.5, 119, 4.5, 3.5, 10, 170, LINE, 1.5)
        pen.arc(cx + 4.5, 119, 4.5, 3.5, 10, 170, LINE, 1.5)
    elif grade == 3:
        pen.line([(cx - 6, 122.5), (cx + 6, 121.5)], LINE, 1.5)
    else:
        pen.arc(cx, 126, 8, 5, 200, 340, LINE, 1.6)


def _extras(pen, grade):
    if grade == 5:
        for x, y, r in ((14, 80, 5), (100, 84, 4), (16, 132, 3.5), (98, 114, 3)):
            pen.poly(star_points(x, y, r, r * 0.42), (255, 214, 60), outline=(190, 140, 20))
    elif grade == 3:
        pen.poly([(86, 86), (83, 93), (86, 96), (89, 93)], (150, 200, 250), outline=(70, 120, 190))
    elif grade == 2:
        x = WIDTH / 2 - 13
        pen.poly([(x, 106), (x - 3, 113), (x, 116), (x + 3, 113)], (120, 180, 245),
                 outline=(60, 110, 190))


def draw(grade):
    badge, top, bottom = MOODS[grade]
    img = vertical_gradient((WIDTH * S, HEIGHT * S), [(0, top), (1, bottom)])
    pen = _Pen(img)
    pen.oval(WIDTH / 2, 195, 44, 5, tuple(round(c * 0.85) for c in bottom), outline=None)
    _badge(pen, grade, badge)
    _tail(pen, grade)
    _body(pen)
    _ears(pen, grade)
    _head(pen)
    _eyes(pen, grade)
    _mouth(pen, grade)
    _extras(pen, grade)
    return shrink(img, S)
