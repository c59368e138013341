"""The bytes of the four formats, written one way for the tests' own pictures and for the
generators of the fixtures (tools/make-samples, tools/make-malformed, tools/make-reader-*).

A picture is a list of rows, the top row first, each a list of (red, green, blue) tuples as the
file stores them: 0-255 a channel, 0-31 for the 5-bit channels of 15- and 16-bit Targa words,
0-63 for the 6-bit files. Targa pixels are stored red first, the channel order that the viewer's
Targa reader takes."""

import struct


def targa_header(image_type=2, width=1, height=1, depth=24, descriptor=0x20, *, id_length=0,
                 map_type=0, map_first=0, map_length=0, map_entry_size=0, origin_x=0,
                 origin_y=0):
    """The 18 bytes of a Targa header; descriptor 0x20 stores the rows from the top."""
    return struct.pack("<BBBHHBHHHHBB", id_length, map_type, image_type, map_first, map_length,
                       map_entry_size, origin_x, origin_y, width, height, depth, descriptor)


def targa_word(red, green, blue):
    """A 15- or 16-bit Targa pixel of 5-bit channels: red in bits 14 to 10."""
    return struct.pack("<H", (red & 31) << 10 | (green & 31) << 5 | (blue & 31))


def targa24(rows, top_first=True):
    """An uncompressed 24-bit Targa file (type 2), its rows from the top or from the bottom."""
    height, width = len(rows), len(rows[0]) if rows else 0
    stored = rows if top_first else rows[::-1]
    return (targa_header(2, width, height, 24, 0x20 if top_first else 0) +
            b"".join(bytes(v for pixel in row for v in pixel) for row in stored))


def targa16(rows, top_first=True):
    """An uncompressed 16-bit Targa file (type 2) of 5-bit channels."""
    height, width = len(rows), len(rows[0]) if rows else 0
    stored = rows if top_first else rows[::-1]
    return (targa_header(2, width, height, 16, 0x20 if top_first else 0) +
            b"".join(targa_word(*pixel) for row in stored for pixel in row))


def qrt_raw(rows, order=None):
    """A QRT raw file: width and height, then a record a line (its number, then its red, green and
    blue planes), the lines in the given order (else top first)."""
    height, width = len(rows), len(rows[0]) if rows else 0
    out = bytearray(struct.pack("<HH", width, height))
    for line in (order if order is not None else range(height)):
        out += struct.pack("<H", line)
        for channel in range(3):
            out += bytes(pixel[channel] for pixel in rows[line])
    return bytes(out)


def rgb_bytes(rows):
    """The pixels' bytes, red, green and blue, row after row."""
    return b"".join(bytes(v for pixel in row for v in pixel) for row in rows)


def mtv_pic(rows):
    """An MTV pic file: "width height" and a line end, then the pixels' bytes."""
    height, width = len(rows), len(rows[0]) if rows else 0
    return b"%d %d\n" % (width, height) + rgb_bytes(rows)


def pixel_pxl(rows):
    """A Pixel pxl file: 512 × 480 pixels' bytes, nothing else."""
    assert len(rows) == 480 and all(len(row) == 512 for row in rows)
    return rgb_bytes(rows)
