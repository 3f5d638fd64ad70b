"""An Enhanced Metafile built record by record, in device pixels (MM_TEXT) of a
96 dots-per-inch reference device."""

import struct

EMR_HEADER = 1
EMR_EOF = 14
EMR_SELECTOBJECT = 37
EMR_CREATEPEN = 38
EMR_CREATEBRUSHINDIRECT = 39
EMR_DELETEOBJECT = 40
EMR_ELLIPSE = 42
EMR_RECTANGLE = 43
EMR_POLYGON16 = 86

ENHMETA_SIGNATURE = 0x464D4520
PS_SOLID = 0
PS_NULL = 5
BS_SOLID = 0
STOCK_OBJECT = 0x80000000
WHITE_BRUSH = 0
BLACK_PEN = 7

# A 1920 x 1440 pixel screen of 508 x 381 mm is exactly 96 dots per inch.
DEVICE_PIXELS = (1920, 1440)
DEVICE_MM = (508, 381)


def _colorref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def _hundredths_mm(pixels):
    return round(pixels * 2540 / 96)


class Emf:
    def __init__(self, width, height, description=''):
        self.width, self.height = width, height
        self.description = description
        self.records = []
        self.handles = [True]          # handle 0 stands for the metafile itself
        self.max_handles = 1
        self.bounds = None

    def _record(self, kind, payload):
        self.records.append(struct.pack('<II', kind, 8 + len(payload)) + payload)

    def _grow(self, left, top, right, bottom):
        if self.bounds is None:
            self.bounds = [left, top, right, bottom]
        else:
            b = self.bounds
            self.bounds = [min(b[0], left), min(b[1], top), max(b[2], right), max(b[3], bottom)]

    def _new_handle(self):
        for i, used in enumerate(self.handles):
            if not used:
                self.handles[i] = True
                return i
        self.handles.append(True)
        self.max_handles = max(self.max_handles, len(self.handles))
        return len(self.handles) - 1

    def pen(self, rgb, width=1, style=PS_SOLID):
        handle = self._new_handle()
        self._record(EMR_CREATEPEN, struct.pack('<IIiiI', handle, style, width, 0,
                                                _colorref(rgb)))
        return handle

    def brush(self, rgb):
        handle = self._new_handle()
        self._record(EMR_CREATEBRUSHINDIRECT, struct.pack('<IIII', handle, BS_SOLID,
                                                          _colorref(rgb), 0))
        return handle

    def select(self, handle):
        self._record(EMR_SELECTOBJECT, struct.pack('<I', handle))

    def select_stock(self, index):
        self._record(EMR_SELECTOBJECT, struct.pack('<I', STOCK_OBJECT | index))

    def delete(self, handle):
        self._record(EMR_DELETEOBJECT, struct.pack('<I', handle))
        self.handles[handle] = False

    # Boxes are inclusive-exclusive as GDI draws them; bounds are inclusive.
    def rectangle(self, left, top, right, bottom):
        self._record(EMR_RECTANGLE, struct.pack('<iiii', left, top, right, bottom))
        self._grow(left, top, right - 1, bottom - 1)

    def ellipse(self, left, top, right, bottom):
        self._record(EMR_ELLIPSE, struct.pack('<iiii', left, top, right, bottom))
        self._grow(left, top, right - 1, bottom - 1)

    def polygon(self, points):
        xs = [x for x, _ in points]
        ys = [y for _, y in points]
        box = (min(xs), min(ys), max(xs), max(ys))
        flat = [c for p in points for c in p]
        self._record(EMR_POLYGON16, struct.pack('<iiiiI', *box, len(points)) +
                     struct.pack('<%dh' % len(flat), *flat))
        self._grow(*box)

    def _header(self, total_bytes, record_count):
        text = (self.description.encode('utf-16-le') + b'\0\0') if self.description else b''
        fixed = 108                    # header with the pixel-format and micrometre fields
        desc_offset = fixed if text else 0
        size = fixed + len(text) + (-len(text)) % 4
        frame = (0, 0, _hundredths_mm(self.width), _hundredths_mm(self.height))
        payload = struct.pack(
            '<iiii iiii IIIIHHIII ii ii III ii',
            *self.bounds, *frame,
            ENHMETA_SIGNATURE, 0x10000, total_bytes, record_count,
            self.max_handles, 0, len(text) // 2, desc_offset, 0,
            *DEVICE_PIXELS, *DEVICE_MM,
            0, 0, 0,
            DEVICE_MM[0] * 1000, DEVICE_MM[1] * 1000)
        padded = payload + text + b'\0' * ((-len(text)) % 4)
        assert 8 + len(padded) == size
        return struct.pack('<II', EMR_HEADER, size) + padded

    def tobytes(self):
        eof = struct.pack('<IIIII', EMR_EOF, 20, 0, 16, 20)
        body = b''.join(self.records) + eof
        header_size = len(self._header(0, 0))
        count = len(self.records) + 2
        return self._header(header_size + len(body), count) + body
