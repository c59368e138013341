#!/usr/bin/env python3
"""Runs the real pictor binary headless, keys on standard input timed as a person types them.

For every picture `pictor FILE < /dev/null` must print the whole report, and its numbers must
equal what this script works out on its own from the picture's pixels: the shown window (centred
and cut for Targa and raw, from the corner and cut for pic and pxl, mode 3 for 15- and 16-bit
Targa colours), its distinct colours, the channel minimum and maximum and the grey minimum and
maximum by the integer grey rule.

Usage: viewer-runs.py PICTOR SOURCE_DIR GROUP KEY_GAP_SECONDS VERSION
  keys        pictures written here in every format, with key scripts: channel and grey keys,
              6 and 8, lower case, keys without a character, Esc and Q during the first drawing
              and before the scan ends
  samples     the project's sample pictures, their pixels from the samples' own checker
  references  the readers' test files with netpbm's pixels of them (tests/data/references.txt)
"""
import concurrent.futures
import importlib.machinery
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import picture_files  # noqa: E402

PICTOR = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
GROUP = sys.argv[3]
# Seconds between typed keys; the first key comes after this too.
GAP = float(sys.argv[4])
# The project's version, as the build gives it to the banners.
VERSION = sys.argv[5]

BANNER = "Pictor image viewer  Version " + VERSION + ".\nCopyright (c) 2026 the Pictor authors.\n\n"


# ------------------------------------------------------------------------------------------
# Pictures: pixels as rows of (r, g, b), row 0 the top.

def gradient(w, h):
    return [[((x * 7 + y) & 255, (y * 3 + 11) & 255, (x ^ y) & 255) for x in range(w)]
            for y in range(h)]


tga24 = picture_files.targa24
tga16 = picture_files.targa16
raw = picture_files.qrt_raw
pic = picture_files.mtv_pic
pxl = picture_files.pixel_pxl


def tga_mapped(rows, map_size):
    """Type 1 with 8-bit indices; the map holds the picture's colours."""
    colours = sorted({p for row in rows for p in row})
    assert len(colours) <= 256
    index = {c: i for i, c in enumerate(colours)}
    data = bytearray(picture_files.targa_header(1, len(rows[0]), len(rows), 8, map_type=1,
                                                map_length=len(colours),
                                                map_entry_size=map_size))
    for c in colours:
        data += picture_files.targa_word(*c) if map_size == 16 else bytes(c)
    for row in rows:
        data += bytes(index[p] for p in row)
    return bytes(data)


def tga_rle24(rows):
    """Type 10: a run packet for each run of equal pixels, else raw packets, within a row."""
    h, w = len(rows), len(rows[0])
    data = bytearray(picture_files.targa_header(10, w, h, 24))
    for row in rows:
        x = 0
        while x < w:
            run = 1
            while x + run < w and run < 128 and row[x + run] == row[x]:
                run += 1
            if run > 1:
                data += bytes((0x80 | (run - 1),)) + bytes(row[x])
            else:
                data += bytes((0,)) + bytes(row[x])
            x += run
    return bytes(data)


# ------------------------------------------------------------------------------------------
# What the viewer must report, worked out here without the viewer's code.

def grey(r, g, b):
    n = 2897 * r + 6056 * g + 1047 * b
    return 0 if n == 0 else (n - 1) // 10000


def expected_report(name, rows, kind, depth=24, mode3=False):
    """kind: 'centred' (Targa, raw) or 'corner' (pic, pxl)."""
    screen_w, screen_h = (640, 480) if mode3 else (512, 480)
    h, w = len(rows), len(rows[0]) if rows else 0
    shown_w, shown_h = min(w, screen_w), min(h, screen_h)
    colours = {rows[y][x] for y in range(shown_h) for x in range(shown_w)}
    lines = [BANNER + "Image statistics:", "", "   Input file: " + name,
             "   Image size: %dx%d%s" % (shown_w, shown_h,
                                         " (clipped)" if (w, h) != (shown_w, shown_h) else ""),
             "   Pixel size: %d" % depth, ""]
    head = "\n".join(lines) + "\n"
    if not colours:
        return head, None
    values = [[c[i] for c in colours] for i in range(3)] + [[grey(*c) for c in colours]]
    table = ["   Number of colors: %d" % len(colours), "",
             "   ┌───────┬─────────┬─────────┐",
             "   │ color │ minimum │ maximum │"]
    for label, v in zip(("red  ", "green", "blue ", "grey "), values):
        table += ["   ├───────┼─────────┼─────────┤",
                  "   │ %s │ %7d │ %7d │" % (label, min(v), max(v))]
    table += ["   └───────┴─────────┴─────────┘", "         color statistics"]
    return head, head + "\n".join(table) + "\n"


# ------------------------------------------------------------------------------------------
# Runs.

def run(folder, name, keys=None, at_once=False, waiting=False):
    """Runs pictor on name in folder; keys is None (standard input /dev/null) or a list of
    byte strings, each typed after a pause (the first at once if at_once: it waits during the
    first drawing), or all waiting in standard input from the start if waiting. Gives (exit
    code, stdout, stderr)."""
    if waiting:
        reading, writing = os.pipe()
        os.write(writing, b"".join(keys))  # far below a pipe's room
        os.close(writing)
        try:
            done = subprocess.run([PICTOR, name], cwd=folder, stdin=reading,
                                  capture_output=True, timeout=600)
        finally:
            os.close(reading)
        return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode()
    if keys is None:
        done = subprocess.run([PICTOR, name], cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=600)
        return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode()
    process = subprocess.Popen([PICTOR, name], cwd=folder, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        for i, key in enumerate(keys):
            if i > 0 or not at_once:
                time.sleep(GAP)
            process.stdin.write(key)
            process.stdin.flush()
        time.sleep(GAP)
        process.stdin.close()
    except BrokenPipeError:
        pass  # the program ended before the last key
    process.stdin = None  # closed: nothing more to write
    out, err = process.communicate(timeout=600)
    return process.returncode, out.decode("utf-8", "replace"), err.decode()


failures = []


def check(label, got, want):
    if got != want:
        failures.append("%s:\n  got  %r\n  want %r" % (label, got, want))


def expect_complete(label, folder, name, report, keys=None, waiting=False):
    code, out, err = run(folder, name, keys, False, waiting)
    check(label + " exit code", code, 0)
    check(label + " report", out, report)
    check(label + " standard error", err, "")


def expect_fatal(label, folder, name, message, out_want, keys=None, at_once=False,
                 waiting=False):
    code, out, err = run(folder, name, keys, at_once, waiting)
    check(label + " exit code", code, 1)
    check(label + " fatal line", err, "%s: %s\n" % (PICTOR, message))
    check(label + " standard output", out, out_want)


def run_jobs(jobs):
    """jobs: (function, arguments) pairs, run a few at a time."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        for future in [pool.submit(f, *a) for f, a in jobs]:
            future.result()
    print("%d run(s), %d failure(s)" % (len(jobs), len(failures)))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


def targa_mode3(data):
    """The 640 x 480 mode for 15- and 16-bit colours: the map entries' size decides for the
    colour-mapped types 1 and 9, the pixel depth for the others."""
    kind, entry_size, depth = data[2], data[7], data[16]
    return (entry_size if kind in (1, 9) else depth) in (15, 16)


def load_sample_checker():
    path = os.path.join(SOURCE, "tools", "check-samples")
    loader = importlib.machinery.SourceFileLoader("check_samples", path)
    loaded = importlib.util.spec_from_loader("check_samples", loader)
    module = importlib.util.module_from_spec(loaded)
    loader.exec_module(module)
    return module


def samples():
    checker = load_sample_checker()
    jobs = []
    folders = (os.path.join(SOURCE, "samples"), os.path.join(SOURCE, "bench", "pictures"))
    for folder, name in ((f, n) for f in folders for n in sorted(os.listdir(f))):
        extension = name.rpartition(".")[2]
        if extension not in ("tga", "raw", "pic", "pxl"):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        decode = {"tga": checker.decode_targa, "raw": checker.decode_raw,
                  "pic": checker.decode_pic, "pxl": checker.decode_pxl}[extension]
        rows, _ = decode(data)
        depth = data[16] if extension == "tga" else 24
        mode3 = extension == "tga" and targa_mode3(data)
        kind = "corner" if extension in ("pic", "pxl") else "centred"
        report = expected_report(name, rows, kind, depth, mode3)[1]
        jobs.append((expect_complete, (name + " < /dev/null", folder, name, report)))
    return run_jobs(jobs)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    assert fields[0] == b"P6" and int(fields[3]) < 256
    w, h = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return [[tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3]) for x in range(w)]
            for y in range(h)]


def references():
    folder = os.path.join(SOURCE, "tests", "data")
    jobs = []
    with open(os.path.join(folder, "references.txt")) as f:
        listed = [line.split() for line in f if line.strip() and not line.startswith("#")]
    for name, reference, source in listed:
        if source == "bytes":
            continue  # grey bytes of a 16-bit grey file: no pixels for the 5-bit mode
        rows = read_ppm(os.path.join(folder, reference))
        extension = name.rpartition(".")[2]
        depth, mode3, kind = 24, False, "corner" if extension == "pic" else "centred"
        if extension == "tga":
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read(18)
            depth, mode3 = data[16], targa_mode3(data)
            kind_code, entry_size = data[2], data[7]
            # netpbm takes the first byte of a 24- or 32-bit value as blue, the viewer as red.
            wide = entry_size if kind_code in (1, 9) else depth if kind_code in (2, 10) else 0
            if wide in (24, 32):
                rows = [[(b, g, r) for r, g, b in row] for row in rows]
        report = expected_report(name, rows, kind, depth, mode3)[1]
        jobs.append((expect_complete, (name + " < /dev/null", folder, name, report)))
    return run_jobs(jobs)


def main():
    if GROUP == "samples":
        return samples()
    if GROUP == "references":
        return references()
    with tempfile.TemporaryDirectory(prefix="pictor-e2e-") as folder:
        return keys(folder)


def keys(folder):
    jobs = []  # (function, arguments)

    def picture(name, data, rows, kind, depth=24, mode3=False):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        return expected_report(name, rows, kind, depth, mode3)

    scene = gradient(320, 200)
    cases = [
        ("scene.tga", tga24(scene), scene, "centred", 24, False),
        ("bottom.tga", tga24(scene, top_first=False), scene, "centred", 24, False),
        ("odd.tga", tga24(gradient(37, 23)), gradient(37, 23), "centred", 24, False),
        ("wide.tga", tga24(gradient(640, 480)), gradient(640, 480), "centred", 24, False),
        ("rle.tga", tga_rle24([[(9, 9, 9)] * 50 + row[50:] for row in gradient(100, 40)]),
         [[(9, 9, 9)] * 50 + row[50:] for row in gradient(100, 40)], "centred", 24, False),
        ("sixteen.tga", tga16(gradient(100, 60)),
         [[tuple(c & 31 for c in p) for p in row] for row in gradient(100, 60)], "centred", 16,
         True),
        ("mapped.tga", tga_mapped([[(x * 16, y * 16, 7) for x in range(16)] for y in range(16)],
                                  24),
         [[(x * 16, y * 16, 7) for x in range(16)] for y in range(16)], "centred", 8, False),
        ("mapsixteen.tga", tga_mapped([[(x, y, 3) for x in range(16)] for y in range(16)], 16),
         [[(x, y, 3) for x in range(16)] for y in range(16)], "centred", 8, True),
        ("scene.raw", raw(scene), scene, "centred", 24, False),
        ("wide.raw", raw(gradient(800, 300)), gradient(800, 300), "centred", 24, False),
        ("scene.pic", pic(scene), scene, "corner", 24, False),
        ("large.pic", pic(gradient(600, 500)), gradient(600, 500), "corner", 24, False),
        ("scene.pxl", pxl(gradient(512, 480)), gradient(512, 480), "corner", 24, False),
    ]
    reports = {}
    for name, data, rows, kind, depth, mode3 in cases:
        reports[name] = picture(name, data, rows, kind, depth, mode3)
        jobs.append((expect_complete, (name + " < /dev/null", folder, name, reports[name][1])))

    # Keys typed after the scan: the report is the same, whatever the keys showed.
    scripts = [b"rr", b"cc", b"RGBC", b"CG", b"rgbC", b"\x003b", b"x"]
    for script in scripts:
        keys = [bytes((k,)) for k in script]
        jobs.append((expect_complete, ("scene.tga keys %r" % script, folder, "scene.tga",
                                       reports["scene.tga"][1], keys)))
    for name in ("scene.raw", "scene.pic"):
        for script in (b"6", b"68", b"8", b"6c6"):
            jobs.append((expect_complete, ("%s keys %r" % (name, script), folder, name,
                                           reports[name][1], [bytes((k,)) for k in script])))
    for quit_key in (b"q", b"Q", b"\x1b"):
        jobs.append((expect_complete, ("quit %r after the scan" % quit_key, folder, "scene.tga",
                                       reports["scene.tga"][1], [quit_key, b"r"])))

    # Keys already waiting in standard input when the first drawing starts: Esc or Q aborts,
    # others are lost. (Typed just after the start, they could come after a quick drawing.)
    for script in (b"q", b"Q", b"\x1b", b"rq"):
        jobs.append((expect_fatal, ("%r during the drawing" % script, folder, "scene.tga",
                                    "program aborted by user", "", [script], False, True)))

    # Keys before the scan ends. A scan of the whole screen takes milliseconds, too short for
    # keys typed at a person's pace, so the keys wait in standard input from the start: a
    # drawing takes one waiting key after each row (lost when it is neither Esc nor Q), and the
    # scan reads no pixel while a key waits. Each key of the script is followed by more filler
    # keys (x, which no rule knows) than a drawing has rows, so that it is read by the loop,
    # never by a drawing, and no pixel is read until the script's end.
    small = gradient(64, 48)
    head, whole = picture("small.tga", tga24(small), small, "centred")
    filler = b"x" * 64
    for script in (b"q", b"rq", b"cQ", b"6\x1b", b"rgbrq"):
        keys = [filler] + [bytes((k,)) + filler for k in script]
        jobs.append((expect_fatal, ("%r before the scan ends" % script, folder, "small.tga",
                                    "program stopped before statistics were completed", head,
                                    keys, False, True)))
    # The same keys without a quitting one: the scan then runs to its end.
    jobs.append((expect_complete, ("fillers, then the scan", folder, "small.tga", whole,
                                   [filler * 3, b"r" + filler, b"r" + filler], True)))

    return run_jobs(jobs)


sys.exit(main())
