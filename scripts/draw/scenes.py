"""Photo-like scenes for the JPEG question pictures, built from gradients,
seeded random ridges and wood grain, and a film grain."""

import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from drawing import ellipse_points, font, vertical_gradient


def _ridge(rng, width, base, rise, roughness, peaks=4, steps=7):
    """A mountain skyline: a few random peaks, then midpoint displacement down
    to 2**steps + 1 evenly spaced heights."""
    n = 2 ** steps
    heights = [0.0] * (n + 1)
    span = n // peaks
    for i in range(0, n + 1, span):
        heights[i] = base - rng.uniform(0.15, 1) * rise
    scale = rise * 0.45
    while span > 1:
        half = span // 2
        for i in range(half, n, span):
            mid = (heights[i - half] + heights[i + half]) / 2
            heights[i] = mid + rng.uniform(-scale, scale)
        span, scale = half, scale * roughness
    return [(width * i / n, h) for i, h in enumerate(heights)]


def _fill_below(size, outline, colour_top, colour_bottom, top, bottom):
    """A layer that fills the area under a skyline with a vertical gradient,
    and its mask."""
    width, height = size
    mask = Image.new('L', size, 0)
    ImageDraw.Draw(mask).polygon(outline + [(width, height), (0, height)], fill=255)
    layer = Image.new('RGB', size, colour_bottom)
    band = vertical_gradient((width, max(1, bottom - top)), [(0, colour_top), (1, colour_bottom)])
    layer.paste(band, (0, top))
    layer.paste(colour_top, (0, 0, width, top))
    return layer, mask


def _grain(size, rng, strength):
    """Centred noise, as an L image around 128."""
    width, height = size
    noise = Image.new('L', size)
    noise.putdata([128 + round(rng.gauss(0, strength)) for _ in range(width * height)])
    return noise


def _add_grain(img, rng, strength):
    noise = _grain(img.size, rng, strength)
    lighter = noise.point(lambda v: max(0, v - 128))
    darker = noise.point(lambda v: max(0, 128 - v))
    img = ImageChops.add(img, Image.merge('RGB', [lighter] * 3))
    return ImageChops.subtract(img, Image.merge('RGB', [darker] * 3))


def _pine(draw, x, ground, height, colour):
    width = height * 0.32
    draw.rectangle([x - height * 0.025, ground - height * 0.15, x + height * 0.025, ground],
                   fill=colour)
    tiers = 5
    for i in range(tiers):
        top = ground - height + height * 0.17 * i
        bottom = top + height * 0.32
        half = width * (0.35 + 0.65 * (i + 1) / tiers) / 2
        draw.polygon([(x, top), (x - half, bottom), (x + half, bottom)], fill=colour)


def mountain_lake():
    """640 x 480: a mountain lake at sunset with pines on the shore."""
    rng = random.Random(3)
    width, height = 640, 480
    horizon = 300
    size = (width, height)
    sky = vertical_gradient((width, horizon), [(0, (34, 50, 112)), (0.45, (118, 98, 150)),
                                               (0.8, (236, 146, 100)), (1, (252, 204, 140))])
    img = Image.new('RGB', size)
    img.paste(sky, (0, 0))

    # The sun and its glow.
    sun_x, sun_y = 430, 196
    glow = Image.new('L', size, 0)
    ImageDraw.Draw(glow).ellipse([sun_x - 70, sun_y - 70, sun_x + 70, sun_y + 70], fill=170)
    glow = glow.filter(ImageFilter.GaussianBlur(45))
    img = Image.composite(Image.new('RGB', size, (255, 232, 180)), img, glow)
    ImageDraw.Draw(img).ellipse([sun_x - 17, sun_y - 17, sun_x + 17, sun_y + 17],
                                fill=(255, 246, 222))

    # Thin clouds lit from below.
    clouds = Image.new('L', size, 0)
    cd = ImageDraw.Draw(clouds)
    for _ in range(8):
        cx, cy = rng.uniform(0, width), rng.uniform(40, 150)
        rx, ry = rng.uniform(50, 110), rng.uniform(4, 9)
        cd.polygon(ellipse_points(cx, cy, rx, ry), fill=rng.randint(80, 150))
    clouds = clouds.filter(ImageFilter.GaussianBlur(5))
    img = Image.composite(Image.new('RGB', size, (246, 176, 150)), img, clouds)

    # Three ranges, hazier with distance; snow on the highest peaks of the middle one.
    ranges = [
        (258, 100, 0.5, (168, 124, 156), (214, 160, 150), False),
        (282, 120, 0.5, (84, 76, 116), (110, 96, 124), True),
        (298, 34, 0.55, (40, 58, 50), (30, 44, 38), False),
    ]
    for base, rise, rough, top_colour, bottom_colour, snowy in ranges:
        outline = _ridge(rng, width, base, rise, rough)
        top = int(min(y for _, y in outline))
        layer, mask = _fill_below(size, outline, top_colour, bottom_colour, top, horizon)
        if snowy:
            # Each peak's cap reaches further down the higher the peak stands.
            snow_line = top + 40
            lower = [(x, y + max(0.0, snow_line - y) * rng.uniform(0.5, 0.8))
                     for x, y in outline]
            snow = Image.new('L', size, 0)
            sd = ImageDraw.Draw(snow)
            for (x0, y0), (x1, y1), (_, l0), (_, l1) in zip(outline, outline[1:], lower, lower[1:]):
                if l0 - y0 > 0.5 or l1 - y1 > 0.5:
                    sd.polygon([(x0, y0), (x1, y1), (x1, l1), (x0, l0)], fill=220)
            snow = ImageChops.multiply(snow, mask).filter(ImageFilter.GaussianBlur(1.2))
            layer = Image.composite(Image.new('RGB', size, (244, 210, 214)), layer, snow)
        img.paste(layer, (0, 0), mask)

    # Shore line, then the lake mirrors the land and sky above it, darker with depth.
    ImageDraw.Draw(img).rectangle([0, horizon - 2, width, horizon], fill=(26, 38, 32))
    depth = height - horizon
    mirror = img.crop((0, horizon - depth, width, horizon)).transpose(Image.FLIP_TOP_BOTTOM)
    mirror = mirror.filter(ImageFilter.BoxBlur(1.5))
    water = vertical_gradient((width, depth), [(0, (40, 56, 86)), (1, (12, 20, 40))])
    shade = Image.new('L', (width, depth))
    shade.putdata([round(60 + 150 * (y / depth)) for y in range(depth) for _ in range(width)])
    lake = Image.composite(water, mirror, shade)
    # Ripples: thin light streaks, longer and more spread out towards the viewer.
    ripples = Image.new('L', (width, depth), 0)
    rd = ImageDraw.Draw(ripples)
    for _ in range(110):
        y = depth * rng.random() ** 1.4
        x = rng.uniform(-40, width)
        length = rng.uniform(15, 60) * (0.4 + y / depth)
        rd.line([(x, y), (x + length, y)], fill=rng.randint(30, 80), width=1)
    # The sun's path on the water.
    for _ in range(70):
        y = rng.uniform(2, depth * 0.75)
        half = 6 + y * 0.2 * rng.random()
        rd.line([(sun_x - half, y), (sun_x + half, y)], fill=rng.randint(110, 220), width=2)
    ripples = ripples.filter(ImageFilter.GaussianBlur(0.7))
    lake = Image.composite(Image.new('RGB', (width, depth), (255, 214, 160)), lake, ripples)
    img.paste(lake, (0, horizon))

    # Dark pines on both shores and a grassy bank in front.
    trees = ImageDraw.Draw(img)
    for x, h in ((18, 150), (52, 118), (78, 96), (104, 70), (560, 84), (590, 124), (622, 160)):
        _pine(trees, x, horizon + 6, h, (14, 28, 22))
    bank = [(0, 424)] + [(x, 436 + 12 * math.sin(x / 53) + rng.uniform(-3, 3))
                         for x in range(0, 661, 20)] + [(width, height), (0, height)]
    trees.polygon(bank, fill=(20, 32, 20))
    for _ in range(220):
        x = rng.uniform(0, width)
        base = 446 + 12 * math.sin(x / 53)
        trees.line([(x, height), (x + rng.uniform(-6, 6), base - rng.uniform(4, 20))],
                   fill=(26 + rng.randint(0, 14), 42 + rng.randint(0, 18), 24), width=1)
    return _add_grain(img, rng, 4)


def _solve(a, b):
    """Solves a small linear system by Gaussian elimination."""
    n = len(b)
    m = [row[:] + [v] for row, v in zip(a, b)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(n):
            if r != col:
                k = m[r][col] / m[col][col]
                m[r] = [x - k * y for x, y in zip(m[r], m[col])]
    return [m[i][n] / m[i][i] for i in range(n)]


def _perspective(dest, src):
    """Coefficients for Image.transform(PERSPECTIVE) that carry each output
    corner in dest to the matching input corner in src."""
    rows, rhs = [], []
    for (x, y), (u, v) in zip(dest, src):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rhs.append(u)
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        rhs.append(v)
    return _solve(rows, rhs)


def _wood(rng, size, light, dark):
    """Wood with its grain running across: stripes of random width, bent a
    little along their length."""
    width, height = size
    stripes = []
    while len(stripes) < height * 2:
        run = rng.randint(2, 9)
        shade = rng.random() ** 1.5
        stripes += [round(255 * shade)] * run
    column = Image.new('L', (1, height * 2))
    column.putdata(stripes[:height * 2])
    column = column.filter(ImageFilter.GaussianBlur(1))
    flat = column.resize((width, height * 2), Image.NEAREST)
    bent = Image.new('L', size)
    phase, waves = rng.uniform(0, 6.3), rng.uniform(1.5, 3.5)
    for x in range(width):
        shift = round(height / 2 + 14 * math.sin(phase + waves * math.pi * x / width))
        bent.paste(flat.crop((x, shift, x + 1, shift + height)), (x, 0))
    r, g, b = (Image.new('L', size, c) for c in light)
    rd, gd, bd = (Image.new('L', size, c) for c in dark)
    return Image.merge('RGB', [Image.composite(dc, lc, bent)
                               for lc, dc in ((r, rd), (g, gd), (b, bd))])


def _flat_board(rng):
    """The board seen from straight above: 8 x 8 squares in a frame, with the
    files and ranks marked on the frame."""
    square, frame = 88, 48
    side = 8 * square + 2 * frame
    board = _wood(rng, (side, side), (112, 64, 34), (70, 38, 18))
    maple = _wood(rng, (side, side), (240, 212, 166), (206, 168, 118))
    walnut = _wood(rng, (side, side), (132, 82, 46), (88, 50, 26))
    for row in range(8):
        for col in range(8):
            dark = (row + col) % 2 == 1
            source = walnut.rotate(90) if dark else maple
            x0, y0 = rng.randint(0, side - square), rng.randint(0, side - square)
            piece = source.crop((x0, y0, x0 + square, y0 + square))
            board.paste(piece, (frame + col * square, frame + row * square))
    d = ImageDraw.Draw(board)
    edge = frame - 4
    d.rectangle([edge, edge, side - edge - 1, side - edge - 1], outline=(40, 20, 8), width=4)
    label = font('DejaVuSans-Bold.ttf', 26)
    for i in range(8):
        centre = frame + i * square + square / 2
        d.text((centre, side - frame / 2), 'abcdefgh'[i], font=label, fill=(226, 196, 146),
               anchor='mm')
        d.text((frame / 2, centre), str(8 - i), font=label, fill=(226, 196, 146), anchor='mm')
    return board


def chessboard():
    """400 x 300: a wooden chessboard of 8 x 8 squares on a table, in
    perspective, lit from the top left."""
    rng = random.Random(7)
    s = 2
    size = (400 * s, 300 * s)
    table = _wood(rng, size, (96, 58, 36), (70, 40, 24))
    table = ImageChops.multiply(table, vertical_gradient(size, [(0, (200, 200, 200)),
                                                                (1, (255, 255, 255))]))

    flat = _flat_board(rng)
    side = flat.size[0]
    corners = [(92 * s, 34 * s), (308 * s, 34 * s), (364 * s, 274 * s), (36 * s, 274 * s)]
    coeffs = _perspective(corners, [(0, 0), (side, 0), (side, side), (0, side)])
    board = flat.transform(size, Image.PERSPECTIVE, coeffs, Image.BICUBIC)
    mask = Image.new('L', flat.size, 255).transform(size, Image.PERSPECTIVE, coeffs,
                                                    Image.BICUBIC)

    shadow = ImageChops.offset(mask, 8 * s, 12 * s).filter(ImageFilter.GaussianBlur(9 * s))
    img = Image.composite(Image.new('RGB', size, (20, 10, 4)), table,
                          shadow.point(lambda v: v * 3 // 4))
    img.paste(board, (0, 0), mask)

    # Light from a lamp at the top left, and its soft reflection on the varnish.
    light = Image.radial_gradient('L').resize((size[0] * 2, size[0] * 2), Image.BICUBIC)
    light = ImageChops.invert(light.crop((size[0] - 130 * s, size[0] - 90 * s,
                                          size[0] * 2 - 130 * s, size[0] + size[1] - 90 * s)))
    light = light.point(lambda v: 120 + v * 135 // 255)
    img = ImageChops.multiply(img, Image.merge('RGB', [light] * 3))
    gloss = Image.new('L', size, 0)
    ImageDraw.Draw(gloss).ellipse([120 * s, 60 * s, 220 * s, 120 * s], fill=60)
    gloss = ImageChops.multiply(gloss.filter(ImageFilter.GaussianBlur(30 * s)), mask)
    img = Image.composite(Image.new('RGB', size, (255, 250, 235)), img, gloss)
    return _add_grain(img.resize((400, 300), Image.LANCZOS), rng, 3)
