"""Windows bitmap and icon files, written byte by byte so that every header
field is ours and the output never changes with the imaging library."""

import struct

PIXELS_PER_METRE = 3780  # 96 dots per inch

# The standard 16-colour palette of 4-bit bitmaps, by index.
STANDARD_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def _row_size(width, bits):
    return (width * bits + 31) // 32 * 4


def _info_header(width, height, bits, image_size, colours):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size,
                       PIXELS_PER_METRE, PIXELS_PER_METRE, colours, colours)


def _file(info, palette, pixels):
    offset = 14 + len(info) + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def bmp24(image):
    """A PIL RGB image as a bottom-up 24-bit bitmap."""
    width, height = image.size
    rgb = image.convert('RGB').tobytes()
    pad = b'\0' * (_row_size(width, 24) - width * 3)
    rows = []
    for y in range(height - 1, -1, -1):
        line = rgb[y * width * 3:(y + 1) * width * 3]
        bgr = bytearray(line)
        bgr[0::3], bgr[2::3] = line[2::3], line[0::3]
        rows.append(bytes(bgr) + pad)
    pixels = b''.join(rows)
    return _file(_info_header(width, height, 24, len(pixels), 0), b'', pixels)


def bmp4(indices, width, height):
    """Rows of palette indices (top row first) as a 4-bit bitmap with the
    standard palette."""
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in STANDARD_16)
    row_size = _row_size(width, 4)
    rows = []
    for y in range(height - 1, -1, -1):
        row = indices[y] + [0] * (width % 2)
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, len(row), 2))
        rows.append(packed + b'\0' * (row_size - len(packed)))
    pixels = b''.join(rows)
    return _file(_info_header(width, height, 4, len(pixels), 16), palette, pixels)


def _icon_image(image):
    """One icon entry: a 32-bit colour bitmap with alpha and its 1-bit mask."""
    width, height = image.size
    rgba = image.convert('RGBA').tobytes()
    colour = bytearray()
    mask = bytearray()
    mask_row = _row_size(width, 1)
    for y in range(height - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(width):
            r, g, b, a = rgba[(y * width + x) * 4:(y * width + x) * 4 + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 32, 0,
                       len(colour) + len(mask), 0, 0, 0, 0)
    return info + bytes(colour) + bytes(mask)


def ico(images):
    """PIL RGBA images, largest first, as one icon file."""
    entries = []
    data = []
    offset = 6 + 16 * len(images)
    for image in images:
        width, height = image.size
        body = _icon_image(image)
        entries.append(struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32,
                                   len(body), offset))
        data.append(body)
        offset += len(body)
    return struct.pack('<HHH', 0, 1, len(images)) + b''.join(entries) + b''.join(data)
