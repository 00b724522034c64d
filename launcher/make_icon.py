#!/usr/bin/env python3
"""Writes launcher.ico: a floppy disk, as one 2-colour and one 16-colour
32x32 image. Run it again after changing the drawing; the .ico is committed
so that the build needs no Python."""

import struct
import sys

SIZE = 32


def shade_at(x, y):
    """The drawing: a 3.5-inch disk with its shutter and a ruled label."""
    left, top, right, bottom = 2, 2, 29, 29
    if not (left <= x <= right and top <= y <= bottom):
        return None
    # The top-right corner of the case is cut off.
    if x - (right - 3) > y - top:
        return None
    if x in (left, right) or y in (top, bottom) or x - (right - 3) == y - top:
        return "outline"
    if 9 <= x <= 22 and top < y <= 11:
        if 17 <= x <= 20 and 4 <= y <= 9:
            return "slot"
        return "shutter"
    if 6 <= x <= 25 and 15 <= y < bottom:
        if y in (19, 22, 25) and 8 <= x <= 23:
            return "rule"
        return "label"
    return "case"


# Palettes as (blue, green, red) and the colour each part takes.
TWO_COLOURS = {
    "palette": [(0, 0, 0), (255, 255, 255)],
    "parts": {"outline": 0, "case": 0, "shutter": 1, "slot": 0,
              "label": 1, "rule": 0},
}
SIXTEEN_COLOURS = {
    "palette": [
        (0x00, 0x00, 0x00), (0x00, 0x00, 0x80), (0x00, 0x80, 0x00),
        (0x00, 0x80, 0x80), (0x80, 0x00, 0x00), (0x80, 0x00, 0x80),
        (0x80, 0x80, 0x00), (0xC0, 0xC0, 0xC0), (0x80, 0x80, 0x80),
        (0x00, 0x00, 0xFF), (0x00, 0xFF, 0x00), (0x00, 0xFF, 0xFF),
        (0xFF, 0x00, 0x00), (0xFF, 0x00, 0xFF), (0xFF, 0xFF, 0x00),
        (0xFF, 0xFF, 0xFF),
    ],
    "parts": {"outline": 0, "case": 4, "shutter": 7, "slot": 8,
              "label": 15, "rule": 12},
}


def packed_rows(values, bits):
    """Bottom-up rows of 32 pixels, each padded to a multiple of 4 bytes."""
    data = bytearray()
    for y in reversed(range(SIZE)):
        row = 0
        for x in range(SIZE):
            row = (row << bits) | values(x, y)
        row_bytes = row.to_bytes(SIZE * bits // 8, "big")
        data += row_bytes + bytes(-len(row_bytes) % 4)
    return bytes(data)


def image(colours, bits):
    parts = colours["parts"]

    def colour(x, y):
        shade = shade_at(x, y)
        return 0 if shade is None else parts[shade]

    def transparent(x, y):
        return 1 if shade_at(x, y) is None else 0

    palette = b"".join(struct.pack("<BBBB", b, g, r, 0)
                       for b, g, r in colours["palette"])
    xor = packed_rows(colour, bits)
    mask = packed_rows(transparent, 1)
    # The height counts the colour bitmap and the mask together.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + palette + xor + mask


def icon_file():
    images = [(2, image(TWO_COLOURS, 1), 1),
              (16, image(SIXTEEN_COLOURS, 4), 4)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = len(out) + 16 * len(images)
    for count, data, bits in images:
        out += struct.pack("<BBBBHHII", SIZE, SIZE, count % 256, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data, _ in images)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "launcher.ico"
    with open(target, "wb") as f:
        f.write(icon_file())
