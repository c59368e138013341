#!/usr/bin/env python3
"""Writes the hand-made reader fixtures into tests/data/.

Each file is small and shows one thing its name says; the tests read them by name. Run from
anywhere: python3 tools/make-reader-fixtures.py
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
import picture_files  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")


tga_header = picture_files.targa_header


def le16(*values):
    return b"".join(struct.pack("<H", v) for v in values)


def write(name, data):
    with open(os.path.join(DATA, name), "wb") as f:
        f.write(data)


def grey_rows(width, height, value_of_row):
    """Stored rows of one byte per pixel: row r holds value_of_row(r) + column."""
    return bytes((value_of_row(r) + c) & 0xFF for r in range(height) for c in range(width))


def targa():
    # True colour, the four pixels 1 2 3, 4 5 6, 7 8 9, 10 11 12, both origins.
    pixels = bytes(range(1, 13))
    write("rgb24-2x2-top-first.tga", tga_header(width=2, height=2) + pixels)
    write("rgb24-2x2-bottom-first.tga", tga_header(width=2, height=2, descriptor=0) + pixels)
    # 32 bits: the fourth byte of each pixel is not a colour.
    write("rgb32-fourth-byte-ignored.tga",
          tga_header(width=2, height=1, depth=32) + bytes([1, 2, 3, 0xEE, 4, 5, 6, 0xFF]))
    # 16 bits: 0x7C1F, 0x03E0, 0x8000 (bit 15 only), 0x7FFF.
    write("rgb16-five-bits-per-channel.tga",
          tga_header(width=4, height=1, depth=16) + le16(0x7C1F, 0x03E0, 0x8000, 0x7FFF))
    # Grey with depth 16 is still one byte per pixel.
    write("grey-depth-16-one-byte-per-pixel.tga",
          tga_header(image_type=3, width=4, height=1, depth=16) + bytes([10, 20, 30, 40]))
    # An image ID of 255 bytes: the pixels start at byte 273.
    write("id-field-255-bytes.tga",
          tga_header(id_length=255, image_type=3, width=2, height=1, depth=8) +
          bytes([0xAA] * 255) + bytes([7, 9]))
    # A type 2 file that announces a colour map: the map's bytes are the first pixels.
    write("rgb24-announced-map-not-skipped.tga",
          tga_header(map_type=1, map_first=0, map_length=2, map_entry_size=24, width=2, height=1)
          + bytes([1, 2, 3, 4, 5, 6]))
    # Stored rows wider than shown: 800 grey pixels per row, two rows.
    write("grey-800-wide.tga",
          tga_header(image_type=3, width=800, height=2, depth=8) +
          grey_rows(800, 2, lambda r: 100 * r))

    # Colour maps.
    # MapFirst 5, MapLength 3: entries 5, 6, 7 only; pixels 4 and 8 find entries never stored.
    write("map-first-index-5.tga",
          tga_header(map_type=1, image_type=1, map_first=5, map_length=3, map_entry_size=24,
                     width=5, height=1, depth=8) +
          bytes([1, 2, 3, 4, 5, 6, 7, 8, 9]) + bytes([4, 5, 6, 7, 8]))
    # 16-bit entries 0x7C00, 0x03E0, 0x001F, 0x8000, 0x7FFF, shown by pixels 0 to 4.
    write("map-16-bit-entries.tga",
          tga_header(map_type=1, image_type=1, map_length=5, map_entry_size=16, width=5,
                     height=1, depth=8) + le16(0x7C00, 0x03E0, 0x001F, 0x8000, 0x7FFF) +
          bytes([0, 1, 2, 3, 4]))
    # 8-bit (grey) and 32-bit entries; the 32-bit entry takes four bytes.
    write("map-8-bit-entries.tga",
          tga_header(map_type=1, image_type=1, map_length=2, map_entry_size=8, width=2,
                     height=1, depth=8) + bytes([0x40, 0x80]) + bytes([1, 0]))
    write("map-32-bit-entries.tga",
          tga_header(map_type=1, image_type=1, map_length=2, map_entry_size=32, width=2,
                     height=1, depth=8) + bytes([0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80])
          + bytes([1, 0]))
    # 16-bit indices around the map's end: entries 16,383 to 16,386 stored, the last two dropped;
    # pixels 16,383, 16,384, 16,385 and 65,535.
    write("map-entries-past-16384.tga",
          tga_header(map_type=1, image_type=1, map_first=16383, map_length=4, map_entry_size=24,
                     width=4, height=1, depth=16) +
          bytes([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4]) + le16(16383, 16384, 16385, 65535))
    # MapFirst 65,534 with four entries: the index wraps, entries 0 and 1 are filled.
    write("map-index-wraps-at-16-bits.tga",
          tga_header(map_type=1, image_type=1, map_first=65534, map_length=4,
                     map_entry_size=24, width=2, height=1, depth=8) +
          bytes([9, 9, 9, 8, 8, 8, 1, 2, 3, 4, 5, 6]) + bytes([0, 1]))
    # A map of no entries never has its entry size checked.
    write("map-length-0-entry-size-12.tga",
          tga_header(map_type=1, image_type=1, map_length=0, map_entry_size=12, width=2,
                     height=1, depth=8) + bytes([0, 200]))
    # Run-length coded, mapped: two 16-bit indices in one raw packet.
    write("rle-map-16-bit-indices.tga",
          tga_header(map_type=1, image_type=9, map_length=2, map_entry_size=24, width=3,
                     height=1, depth=16) + bytes([10, 20, 30, 40, 50, 60]) +
          bytes([0x01]) + le16(1, 0) + bytes([0x80]) + le16(1))

    # Run-length packets. Width 3: 0x82 one value three times; 0x02 three values; 0x85 one value
    # six times, three at the end of row 2 and three at the start of row 3.
    write("rle-packet-crosses-row.tga",
          tga_header(image_type=10, width=3, height=4) +
          bytes([0x82, 1, 2, 3]) + bytes([0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12]) +
          bytes([0x85, 13, 14, 15]))
    # Bottom row first, four rows of width 2: a raw packet 1 2 3, a run of four 50s from the end
    # of stored row 1 to the start of stored row 3, a run of one 60. Stored rows: 1 2 | 3 50 |
    # 50 50 | 50 60. A shown height of 2 drops stored rows 0 and 1 (picture rows 3 and 2); they
    # are still decoded, so the run comes in step.
    write("rle-run-through-dropped-rows.tga",
          tga_header(image_type=11, width=2, height=4, depth=8, descriptor=0) +
          bytes([0x02, 1, 2, 3, 0x83, 50, 0x80, 60]))
    # A raw packet of 32-bit values crossing a row.
    write("rle-rgb32-raw-packet-crosses-row.tga",
          tga_header(image_type=10, width=1, height=2, depth=32) +
          bytes([0x01, 1, 2, 3, 4, 5, 6, 7, 8]))

    # Interleave: stored row r holds 10 r + column. Four-way with 8 rows, two-way with 6 rows,
    # four-way with 7 rows (picture rows 1, 2 and 3 get no stored row).
    write("interleave-four-way-8-rows.tga",
          tga_header(image_type=3, width=2, height=8, depth=8, descriptor=0xA0) +
          grey_rows(2, 8, lambda r: 10 * r))
    write("interleave-two-way-6-rows.tga",
          tga_header(image_type=3, width=2, height=6, depth=8, descriptor=0x60) +
          grey_rows(2, 6, lambda r: 10 * r))
    write("interleave-four-way-8-rows-bottom-first.tga",
          tga_header(image_type=3, width=2, height=8, depth=8, descriptor=0x80) +
          grey_rows(2, 8, lambda r: 10 * r))
    write("interleave-four-way-7-rows.tga",
          tga_header(image_type=3, width=2, height=7, depth=8, descriptor=0xA0) +
          grey_rows(2, 7, lambda r: 10 * r))
    write("interleave-code-3-as-none.tga",
          tga_header(image_type=3, width=2, height=3, depth=8, descriptor=0xE0) +
          grey_rows(2, 3, lambda r: 10 * r))
    # Six rows stored bottom first: with a shown height of 4, stored rows 0 and 1 are dropped.
    write("grey-6-rows-bottom-first.tga",
          tga_header(image_type=3, width=2, height=6, depth=8, descriptor=0) +
          grey_rows(2, 6, lambda r: 10 * r))
    # Six rows announced top first, four stored: a shown height of 4 never reads further.
    write("grey-6-rows-only-4-stored.tga",
          tga_header(image_type=3, width=2, height=6, depth=8) +
          grey_rows(2, 4, lambda r: 10 * r))

    # Refused files.
    write("map-entry-size-12.tga",
          tga_header(map_type=1, image_type=1, map_length=1, map_entry_size=12, width=1,
                     height=1, depth=8) + bytes([0, 0, 0]))
    write("map-depth-24.tga",
          tga_header(map_type=1, image_type=1, map_length=1, map_entry_size=24, width=1,
                     height=1, depth=24) + bytes([1, 2, 3]) + bytes([0, 0, 0]))
    write("rle-map-depth-24.tga",
          tga_header(map_type=1, image_type=9, map_length=1, map_entry_size=24, width=1,
                     height=1, depth=24) + bytes([1, 2, 3]) + bytes([0x80, 0, 0, 0]))
    write("rgb-depth-8.tga", tga_header(width=1, height=1, depth=8) + bytes([0]))
    write("rle-rgb-depth-8.tga", tga_header(image_type=10, width=1, height=1, depth=8) +
          bytes([0x80, 0]))
    write("type-32.tga", tga_header(image_type=32, width=1, height=1, depth=8) + bytes([0]))
    write("type-7.tga", tga_header(image_type=7, width=1, height=1, depth=8) + bytes([0]))

    # Files that end too soon.
    write("truncated-in-header.tga", tga_header(image_type=3, width=2, height=1, depth=8)[:17])
    write("truncated-in-id-field.tga",
          tga_header(id_length=10, image_type=3, width=2, height=1, depth=8) + bytes(9))
    write("truncated-in-colour-map.tga",
          tga_header(map_type=1, image_type=1, map_length=2, map_entry_size=24, width=1,
                     height=1, depth=8) + bytes([1, 2, 3, 4, 5]))
    write("truncated-in-row.tga",
          tga_header(width=2, height=2) + bytes(range(1, 10)))
    write("truncated-in-packet.tga",
          tga_header(image_type=10, width=2, height=2) + bytes([0x81, 1, 2, 3, 0x01, 4, 5, 6]))
    write("truncated-after-packet-header.tga",
          tga_header(image_type=11, width=2, height=2, depth=8) + bytes([0x81, 1, 0x81]))


def raw():
    def record(line, red, green, blue):
        return le16(line) + bytes(red) + bytes(green) + bytes(blue)

    def row(line, width):
        """A record whose values name its line: red 10 line + column, green + 100, blue + 200."""
        red = [(10 * line + c) & 0xFF for c in range(width)]
        return record(line, red, [(v + 100) & 0xFF for v in red],
                      [(v + 200) & 0xFF for v in red])

    write("raw-2x2-line-order.raw", le16(2, 2) + row(0, 2) + row(1, 2))
    write("raw-2x2-line-1-first.raw", le16(2, 2) + row(1, 2) + row(0, 2))
    # Line 500 between lines 3 and 4 (dropped for any shown height up to 500), and line 2 twice.
    write("raw-line-500-between-3-and-4.raw",
          le16(2, 6) + b"".join(row(n, 2) for n in (0, 1, 2, 3, 500, 4, 5)))
    write("raw-line-2-twice.raw", le16(2, 3) + b"".join(row(n, 2) for n in (0, 2, 2)))
    # Height 3 announced, two records stored.
    write("raw-fewer-records-than-rows.raw", le16(2, 3) + row(0, 2) + row(1, 2))
    write("raw-truncated-in-record.raw", le16(2, 2) + row(0, 2) + row(1, 2)[:5])
    write("raw-truncated-in-size.raw", le16(2)[:2] + b"\x02")


def pic():
    # 4 x 2 pixels, bytes 1 to 24.
    write("pic-4x2.pic", b"4 2\n" + bytes(range(1, 25)))
    write("pic-no-space.pic", b"640480")
    write("pic-no-line-feed.pic", b"4 2")
    write("pic-truncated-in-row.pic", b"4 2\n" + bytes(range(1, 20)))


def main():
    os.makedirs(DATA, exist_ok=True)
    targa()
    raw()
    pic()


if __name__ == "__main__":
    main()
