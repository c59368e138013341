"""Pictures as plain (width, height, bytes) records of 8-bit RGB: the tests' own, how the viewer
places them on the board's screen, Targa files of them, and the terminal view's arithmetic
written out again from its rules."""

import os
import subprocess

import picture_files
from runs import fail, skip


class Picture:
    def __init__(self, width, height, rgb=None):
        self.width = width
        self.height = height
        self.rgb = bytearray(rgb) if rgb is not None else bytearray(width * height * 3)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def put(self, x, y, colour):
        i = (y * self.width + x) * 3
        self.rgb[i:i + 3] = bytes(colour)

    def mapped(self, function):
        """The picture with function applied to each (r, g, b)."""
        out = Picture(self.width, self.height)
        for i in range(0, len(self.rgb), 3):
            out.rgb[i:i + 3] = bytes(function(*self.rgb[i:i + 3]))
        return out

    def placed(self, width, height, left, top):
        """This picture on a black screen of width × height at (left, top), clipped to it."""
        out = Picture(width, height)
        for y in range(self.height):
            if 0 <= top + y < height:
                a = max(0, -left)
                b = min(self.width, width - left)
                if a < b:
                    src = (y * self.width + a) * 3
                    dst = ((top + y) * width + left + a) * 3
                    out.rgb[dst:dst + (b - a) * 3] = self.rgb[src:src + (b - a) * 3]
        return out

    def enlarged(self, factor):
        """Each pixel as factor × factor pixels."""
        rows = []
        for y in range(self.height):
            row = bytearray()
            line = self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
            for x in range(self.width):
                row += bytes(line[x * 3:x * 3 + 3]) * factor
            rows.append(bytes(row) * factor)
        return Picture(self.width * factor, self.height * factor, b"".join(rows))



def from_ppm(data):
    """The picture in a binary PPM file of 8-bit channels (a screenshot tool's output), None
    where data is not one whole."""
    parts = data.split(maxsplit=4)
    if len(parts) < 5 or parts[0] != b"P6" or parts[3] != b"255":
        return None
    width, height = int(parts[1]), int(parts[2])
    rgb = parts[4][:width * height * 3]
    return Picture(width, height, rgb) if len(rgb) == width * height * 3 else None

def probe_picture(width, height, negative=False):
    """The picture that view-probe shows (its ProbePixel), or its negative."""
    picture = Picture(width, height)
    for y in range(height):
        for x in range(width):
            colour = (x * 255 // (width - 1), y * 255 // (height - 1),
                      40 if (x // 32 + y // 32) % 2 == 0 else 220)
            picture.put(x, y, [255 - c for c in colour] if negative else colour)
    return picture


def differences(got, want, limit=5):
    """A short text of where two pictures differ; empty when they are the same."""
    if (got.width, got.height) != (want.width, want.height):
        return "size %dx%d, want %dx%d" % (got.width, got.height, want.width, want.height)
    if got.rgb == want.rgb:
        return ""
    notes = []
    count = 0
    for y in range(want.height):
        a = y * want.width * 3
        if got.rgb[a:a + want.width * 3] == want.rgb[a:a + want.width * 3]:
            continue
        for x in range(want.width):
            if got.at(x, y) != want.at(x, y):
                count += 1
                if len(notes) < limit:
                    notes.append("(%d,%d) %s want %s" % (x, y, got.at(x, y), want.at(x, y)))
    return "%d pixels differ: %s" % (count, "; ".join(notes))


def scene_picture():
    """A 320 × 200 picture of many colours: red across, green down, blue in squares."""
    picture = Picture(320, 200)
    for y in range(200):
        for x in range(320):
            picture.put(x, y, (x * 255 // 319, y * 255 // 199,
                               30 if (x // 20 + y // 20) % 2 == 0 else 200))
    return picture


def board_screen(picture):
    """The board's 512 × 480 screen with a Targa picture centred on it, as the viewer draws it."""
    return picture.placed(512, 480, (512 - picture.width) // 2, (480 - picture.height) // 2)


def viewer_draws(pictor, work):
    """Skips the test unless the viewer draws a picture and reports on it: run headless, it must
    print the report of scene.tga."""
    try:
        got = subprocess.run([pictor, "scene.tga"], stdin=subprocess.DEVNULL,
                             capture_output=True, cwd=work, timeout=60,
                             env={k: e for k, e in os.environ.items()
                                  if k not in ("DISPLAY", "WAYLAND_DISPLAY")})
    except subprocess.TimeoutExpired:
        fail("pictor scene.tga < /dev/null did not end")
    if b"320x200" not in got.stdout:
        skip("the viewer does not draw yet: pictor scene.tga < /dev/null printed no report "
             "(stdout %r, stderr %r)" % (got.stdout[-200:], got.stderr[-200:]))


def picture_rows(picture):
    """The picture as picture_files takes it: rows top first of (red, green, blue)."""
    return [[picture.at(x, y) for x in range(picture.width)] for y in range(picture.height)]


def write_targa(path, picture):
    """An uncompressed 24-bit Targa file, rows stored from the bottom up as is usual."""
    with open(path, "wb") as out:
        out.write(picture_files.targa24(picture_rows(picture), top_first=False))


def write_targa16(path, picture):
    """An uncompressed 16-bit Targa file of the picture's 5-bit channels (each value v as
    v × 31 / 255, rounded down; red in bits 14 to 10), rows from the bottom up. The viewer shows
    it in its 640 × 480 mode with 5 bits a channel."""
    rows = [[tuple(c * 31 // 255 for c in pixel) for pixel in row]
            for row in picture_rows(picture)]
    with open(path, "wb") as out:
        out.write(picture_files.targa16(rows, top_first=False))


def five_bit_screen(picture):
    """The 640 × 480 screen that the viewer shows a 16-bit Targa file of the picture on
    (write_targa16): each channel cut to 5 bits and widened again as the board's video does."""
    def widened(value):
        v = value * 31 // 255
        return v << 3 | v >> 2
    shown = picture.mapped(lambda r, g, b: (widened(r), widened(g), widened(b)))
    return shown.placed(640, 480, (640 - picture.width) // 2, (480 - picture.height) // 2)


def fit_to_cells(width, height, columns, rows):
    """(columns, rows, left, top) of the cells the picture takes, two pixels to a cell."""
    if width * 2 * rows >= columns * height:
        shown_width, shown_height = columns, max(1, columns * height // width)
    else:
        shown_width, shown_height = max(1, 2 * rows * width // height), 2 * rows
    cell_rows = max(1, shown_height // 2)
    return shown_width, cell_rows, (columns - shown_width) // 2, (rows - cell_rows) // 2


def shrunk(picture, width, height):
    """The picture at width × height: each pixel the mean of the area it stands for, pixels cut
    by its edges counted by the part inside."""
    def spans(source, shown):
        out = []
        for i in range(shown):
            start, end = i * source / shown, (i + 1) * source / shown
            weights = []
            for p in range(int(start), min(source, int(end) + 1)):
                weight = min(end, p + 1) - max(start, p)
                if weight > 1e-9:
                    weights.append((p, weight))
            out.append(weights)
        return out

    out = Picture(width, height)
    columns = spans(picture.width, width)
    for y, rows in enumerate(spans(picture.height, height)):
        for x, cols in enumerate(columns):
            total = [0.0, 0.0, 0.0]
            area = 0.0
            for row, row_weight in rows:
                for column, column_weight in cols:
                    pixel = picture.at(column, row)
                    weight = row_weight * column_weight
                    area += weight
                    for c in range(3):
                        total[c] += pixel[c] * weight
            out.put(x, y, [round(t / area) for t in total])
    return out


def expected_cells(picture, columns, rows):
    """{(line, column): (upper colour, lower colour)} of the cells that show the picture: each
    half the mean of the pixels it stands for."""
    fit_columns, fit_rows, left, top = fit_to_cells(picture.width, picture.height, columns, rows)
    small = shrunk(picture, fit_columns, 2 * fit_rows)
    cells = {}
    for line in range(fit_rows):
        for column in range(fit_columns):
            cells[(top + line, left + column)] = (small.at(column, 2 * line),
                                                  small.at(column, 2 * line + 1))
    return cells
