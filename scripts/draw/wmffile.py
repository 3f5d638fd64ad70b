"""A Windows Metafile (placeable, 16-bit) built record by record."""

import struct

PLACEABLE_KEY = 0x9AC6CDD7

META_SETWINDOWORG = 0x020B
META_SETWINDOWEXT = 0x020C
META_SELECTOBJECT = 0x012D
META_DELETEOBJECT = 0x01F0
META_CREATEPENINDIRECT = 0x02FA
META_CREATEBRUSHINDIRECT = 0x02FC
META_POLYGON = 0x0324
META_ELLIPSE = 0x0418
META_RECTANGLE = 0x041B
META_EOF = 0x0000

PS_SOLID = 0
PS_NULL = 5
BS_SOLID = 0


def _colorref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


class Wmf:
    """Records in drawing order; objects take the lowest free slot of the
    object table, as a player assigns them."""

    def __init__(self, width, height, units_per_inch):
        self.width, self.height = width, height
        self.units_per_inch = units_per_inch
        self.records = []
        self.slots = []
        self.max_objects = 0
        self._record(META_SETWINDOWORG, 0, 0)
        self._record(META_SETWINDOWEXT, height, width)

    def _record(self, function, *words, raw=b''):
        params = struct.pack('<%dh' % len(words), *words) + raw
        size = 3 + len(params) // 2
        self.records.append(struct.pack('<IH', size, function) + params)

    def _new_slot(self):
        for i, used in enumerate(self.slots):
            if not used:
                self.slots[i] = True
                return i
        self.slots.append(True)
        self.max_objects = max(self.max_objects, len(self.slots))
        return len(self.slots) - 1

    def pen(self, rgb, width=1, style=PS_SOLID):
        self._record(META_CREATEPENINDIRECT,
                     raw=struct.pack('<HhhI', style, width, 0, _colorref(rgb)))
        return self._new_slot()

    def brush(self, rgb):
        self._record(META_CREATEBRUSHINDIRECT,
                     raw=struct.pack('<HIH', BS_SOLID, _colorref(rgb), 0))
        return self._new_slot()

    def select(self, slot):
        self._record(META_SELECTOBJECT, slot)

    def delete(self, slot):
        self._record(META_DELETEOBJECT, slot)
        self.slots[slot] = False

    # Parameters are stored last to first, as the format has them.
    def rectangle(self, left, top, right, bottom):
        self._record(META_RECTANGLE, bottom, right, top, left)

    def ellipse(self, left, top, right, bottom):
        self._record(META_ELLIPSE, bottom, right, top, left)

    def polygon(self, points):
        flat = [c for p in points for c in p]
        self._record(META_POLYGON, len(points), *flat)

    def tobytes(self):
        records = self.records + [struct.pack('<IH', 3, META_EOF)]
        body = b''.join(records)
        header_words = 9
        total_words = header_words + len(body) // 2
        largest = max(len(r) // 2 for r in records)
        header = struct.pack('<HHHIHIH', 1, header_words, 0x0300, total_words,
                             self.max_objects, largest, 0)
        fields = struct.pack('<IHhhhhHI', PLACEABLE_KEY, 0, 0, 0, self.width, self.height,
                             self.units_per_inch, 0)
        checksum = 0
        for (word,) in struct.iter_unpack('<H', fields[:20]):
            checksum ^= word
        return fields + struct.pack('<H', checksum) + header + body
