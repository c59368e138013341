#!/usr/bin/env python3
"""Regenerates the interoperability data of the reader tests in tests/data/.

- interop/: Targa files written by ImageMagick's convert, netpbm's ppmtotga and Pillow in every
  variant they offer (uncompressed and run-length, true colour of 16, 24 and 32 bits, colour-mapped
  with 15-, 16- and 24-bit entries, grey, both origins, with and without an image ID), and a QRT
  raw and an MTV pic file of ours. All show one 37 x 23 picture of 193 colours.
- references/: the pixels of each file as netpbm decodes it (tgatoppm, qrttoppm, mtvtoppm), one
  PPM per distinct picture. tgatoppm reads 24- and 32-bit values blue first, as the published
  format has them; 15- and 16-bit values it leaves at 0 to 31.
- references.txt: which reference each file is compared with.
- header-dumps.txt: tgatoppm -headerdump of every Targa file listed, for the header tool's list.

Also covers the files in others/ (written by others, see its README) and the hand-made fixtures
that tgatoppm reads as the reader does. The tests need none of these tools.

Needs: imagemagick, netpbm, python3-pil (Debian). Run: python3 tools/make-reader-interop.py
"""

import hashlib
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
import picture_files  # noqa: E402

try:
    from PIL import Image
except ImportError:
    sys.exit("make-reader-interop: needs Pillow (Debian package python3-pil)")

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "tests", "data"))
INTEROP = os.path.join(DATA, "interop")
REFERENCES = os.path.join(DATA, "references")
WIDTH, HEIGHT = 37, 23

# Hand-made fixtures whose pixels tgatoppm reads exactly as the reader does.
FIXTURES_FOR_TGATOPPM = [
    "rgb24-2x2-top-first.tga", "rgb24-2x2-bottom-first.tga", "rgb32-fourth-byte-ignored.tga",
    "rgb16-five-bits-per-channel.tga", "map-first-index-5.tga", "map-16-bit-entries.tga",
    "map-8-bit-entries.tga", "map-32-bit-entries.tga", "rle-packet-crosses-row.tga",
    "rle-run-through-dropped-rows.tga", "rle-rgb32-raw-packet-crosses-row.tga",
    "interleave-four-way-8-rows.tga", "interleave-two-way-6-rows.tga",
    "interleave-four-way-8-rows-bottom-first.tga",
]

# Files of others whose writer meant something the reader does not read that way: grey with 16
# bits per pixel (grey and alpha), which the reader takes one byte per pixel. The uncompressed
# one is compared with its pixel bytes taken one per pixel; the run-length one only listed.
GREY_16 = ["others/monochrome16_top_left.tga", "others/monochrome16_top_left_rle.tga"]


def run(args, stdin=None):
    result = subprocess.run(args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("make-reader-interop: %s failed: %s" % (args[0], result.stderr.decode()))
    return result


def source_pixels():
    """The picture: colour steps above, a flat band, stripes of growing width below."""
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y < 10:
                pixels.append(((x // 2) * 13 % 256, y * 25, 255 - (x // 2) * 13 % 256))
            elif y < 15:
                pixels.append((200, 60, 20))
            elif (x // (1 + y - 15)) % 2 == 0:
                pixels.append((10, 220, 90))
            else:
                pixels.append((250, 250, 5))
    return pixels


def ppm_bytes(pixels):
    return b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + bytes(v for p in pixels for v in p)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def imagemagick(source_path):
    variants = {
        "rgb24": ["-compress", "None"],
        "rgb24-rle": ["-compress", "RLE"],
        "rgb24-top-first": ["-orient", "TopLeft", "-compress", "None"],
        "rgb24-rle-top-first": ["-orient", "TopLeft", "-compress", "RLE"],
        "rgb32": ["-type", "TrueColorAlpha", "-compress", "None"],
        "rgb32-rle": ["-type", "TrueColorAlpha", "-compress", "RLE"],
        "rgb16": ["-depth", "5", "-compress", "None"],
        "rgb16-rle": ["-depth", "5", "-compress", "RLE"],
        "rgb16-top-first": ["-orient", "TopLeft", "-depth", "5", "-compress", "None"],
        "map": ["-type", "Palette", "-compress", "None"],
        "map-rle": ["-type", "Palette", "-compress", "RLE"],
        "map-top-first": ["-orient", "TopLeft", "-type", "Palette", "-compress", "None"],
        "map16": ["-type", "Palette", "-depth", "5", "-compress", "None"],
        "map16-rle": ["-type", "Palette", "-depth", "5", "-compress", "RLE"],
        "grey": ["-type", "Grayscale", "-compress", "None"],
        "grey-rle": ["-type", "Grayscale", "-compress", "RLE"],
        "grey-rle-top-first": ["-orient", "TopLeft", "-type", "Grayscale", "-compress", "RLE"],
    }
    names = []
    for variant, options in variants.items():
        name = "imagemagick-%s.tga" % variant
        run(["convert", source_path] + options + [os.path.join(INTEROP, name)])
        names.append(name)
    return names


def netpbm(source_path):
    variants = {
        "rgb24": ["-rgb", "-norle"],
        "rgb24-rle": ["-rgb"],
        "map": ["-cmap", "-norle"],
        "map-rle": ["-cmap"],
        "map15": ["-cmap16", "-norle"],
        "map15-rle": ["-cmap16"],
        "grey": ["-mono", "-norle"],
        "grey-rle": ["-mono"],
        "rgb24-named": ["-rgb", "-norle", "-name", "a picture of 37 by 23"],
    }
    names = []
    for variant, options in variants.items():
        name = "netpbm-%s.tga" % variant
        # ppmtotga names the picture after its input unless told; a name of the same length as
        # the checked-in files' keeps them as they are and the machine's folders out of them.
        if "-name" not in options:
            options = options + ["-name", "source.ppm of tests/data/interop, ppmtotga"]
        write(os.path.join(INTEROP, name), run(["ppmtotga"] + options + [source_path]).stdout)
        names.append(name)
    return names


def pillow(source_path):
    picture = Image.open(source_path)
    alpha = Image.new("L", picture.size)
    alpha.putdata([(7 * i) % 256 for i in range(WIDTH * HEIGHT)])
    rgba = picture.convert("RGBA")
    rgba.putalpha(alpha)
    modes = {
        "rgb24": picture.convert("RGB"),
        "rgb32": rgba,
        "grey": picture.convert("L"),
        "map": picture.quantize(256),
    }
    names = []
    for mode, image in modes.items():
        for rle in (False, True):
            for orientation, origin in ((-1, ""), (1, "-top-first")):
                name = "pillow-%s%s%s.tga" % (mode, "-rle" if rle else "", origin)
                image.save(os.path.join(INTEROP, name), rle=rle, orientation=orientation)
                names.append(name)
    return names


def qrt_raw(pixels):
    """A QRT raw file of the picture, records in line order (qrttoppm ignores line numbers)."""
    rows = [pixels[y * WIDTH:(y + 1) * WIDTH] for y in range(HEIGHT)]
    write(os.path.join(INTEROP, "qrt-37x23.raw"), picture_files.qrt_raw(rows))
    return "qrt-37x23.raw"


def mtv_pic(pixels):
    rows = [pixels[y * WIDTH:(y + 1) * WIDTH] for y in range(HEIGHT)]
    write(os.path.join(INTEROP, "mtv-37x23.pic"), picture_files.mtv_pic(rows))
    return "mtv-37x23.pic"


class ReferenceSet:
    """One PPM per distinct picture, named after the first file that shows it."""

    def __init__(self):
        self.by_digest = {}
        self.lines = []

    def add(self, file_name, ppm, source):
        digest = hashlib.sha256(ppm).hexdigest()
        if digest not in self.by_digest:
            stem = os.path.splitext(os.path.basename(file_name))[0]
            reference = "references/%s.ppm" % stem
            write(os.path.join(DATA, reference), ppm)
            self.by_digest[digest] = reference
        self.lines.append("%s %s %s" % (file_name, self.by_digest[digest], source))


def bytes_as_grey(file_name):
    """The pixel bytes of an uncompressed grey file, one per pixel, as a PPM."""
    with open(os.path.join(DATA, file_name), "rb") as f:
        data = f.read()
    id_length, width, height = data[0], *struct.unpack("<HH", data[12:16])
    first = 18 + id_length
    grey = data[first:first + width * height]
    rows = [grey[r * width:(r + 1) * width] for r in range(height)]
    if data[17] & 0x20 == 0:
        rows.reverse()
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(v for row in rows for v in row
                                                           for _ in range(3))


def header_dump(file_name):
    result = subprocess.run(["tgatoppm", "-headerdump", os.path.join(DATA, file_name)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    lines = [line.split(":", 1)[1].strip() for line in result.stderr.decode().splitlines()
             if line.startswith("tgatoppm:") and " = " in line]
    return "== %s\n%s\n" % (file_name, "\n".join(lines))


def main():
    for folder in (INTEROP, REFERENCES):
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
    pixels = source_pixels()
    source_path = os.path.join(INTEROP, "source.ppm")
    write(source_path, ppm_bytes(pixels))
    targa_files = ["interop/" + n for n in imagemagick(source_path) + netpbm(source_path) +
                   pillow(source_path)]
    os.remove(source_path)
    others = sorted("others/" + n for n in os.listdir(os.path.join(DATA, "others"))
                    if n.endswith(".tga"))

    references = ReferenceSet()
    for name in targa_files + [n for n in others if n not in GREY_16] + FIXTURES_FOR_TGATOPPM:
        references.add(name, run(["tgatoppm", os.path.join(DATA, name)]).stdout, "tgatoppm")
    references.add(GREY_16[0], bytes_as_grey(GREY_16[0]), "bytes")
    raw_name = "interop/" + qrt_raw(pixels)
    references.add(raw_name, run(["qrttoppm", os.path.join(DATA, raw_name)]).stdout, "qrttoppm")
    pic_name = "interop/" + mtv_pic(pixels)
    references.add(pic_name, run(["mtvtoppm", os.path.join(DATA, pic_name)]).stdout, "mtvtoppm")

    with open(os.path.join(DATA, "references.txt"), "w") as f:
        f.write("# file, its reference pixels (PPM), and where they came from; written by\n"
                "# tools/make-reader-interop.py. tgatoppm takes 24- and 32-bit values blue first;\n"
                "# \"bytes\" is the file's pixel bytes taken one per grey pixel.\n")
        f.write("\n".join(references.lines) + "\n")
    with open(os.path.join(DATA, "header-dumps.txt"), "w") as f:
        f.write("# tgatoppm -headerdump of each file; written by tools/make-reader-interop.py\n")
        for name in targa_files + others + FIXTURES_FOR_TGATOPPM:
            f.write(header_dump(name))


if __name__ == "__main__":
    main()
