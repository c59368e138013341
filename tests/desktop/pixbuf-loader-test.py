#!/usr/bin/python3
"""The gdk-pixbuf loaders of a build through GdkPixbuf itself (GObject introspection):

  pixbuf-loader-test.py BUILD SOURCE
  pixbuf-loader-test.py installed SOURCE   the installed package's loaders and thumbnailer,
                                           with the system's cache and MIME database

With a build, gdk-pixbuf reads a loaders' cache made here from the system's and the build's loaders
(gdk-pixbuf-query-loaders), and a MIME database made here from dist/pictor.xml, so nothing is
installed. Every QRT, MTV and Pixel sample must come back equal, pixel for pixel, to the
thumbnailer's picture at full size: from its name (as GTK's file choosers and libfm load), fed in
pieces to a loader asked for by MIME type (as eog loads), and scaled at load. Broken files must
come back as GErrors, with nothing written to the program's standard output; loads from several
threads at once must each give their own picture. Ends with 77 (skipped) when GdkPixbuf's
introspection data, gdk-pixbuf-query-loaders or the build's loaders are missing.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import threading

SAMPLES = {  # sample: its MIME type
    "scene.raw": "image/x-qrt-raw",
    "scene-shuffled.raw": "image/x-qrt-raw",
    "scene6.raw": "image/x-qrt-raw",
    "bench.raw": "image/x-qrt-raw",
    "scene.pic": "image/x-mtv-pic",
    "scene6.pic": "image/x-mtv-pic",
    "bench.pic": "image/x-mtv-pic",
    "scene.pxl": "image/x-pixel-pxl",
    "bench.pxl": "image/x-pixel-pxl",
}


def sample_path(source, name):
    """A sample's path: the pictures a user opens are in samples/, the benchmarks' larger ones
    in bench/pictures/."""
    folder = "bench/pictures" if name.startswith("bench") else "samples"
    return os.path.join(source, folder, name)

failures = []


def fail(what):
    print("FAIL " + what)
    failures.append(what)


def skip(why):
    print("SKIP " + why)
    sys.exit(77)


def prepare(build, source, work):
    """The environment in which gdk-pixbuf finds the build's loaders and our MIME types."""
    loaders = sorted(glob.glob(os.path.join(build, "pixbuf-loaders", "libpixbufloader-pictor-*.so")))
    if len(loaders) != 3:
        skip("the build has no gdk-pixbuf loaders")
    query = subprocess.run(["pkg-config", "--variable=gdk_pixbuf_query_loaders", "gdk-pixbuf-2.0"],
                           capture_output=True, text=True).stdout.strip()
    system_cache = subprocess.run(["pkg-config", "--variable=gdk_pixbuf_cache_file",
                                   "gdk-pixbuf-2.0"], capture_output=True, text=True).stdout.strip()
    if not query or not os.access(query, os.X_OK):
        skip("gdk-pixbuf-query-loaders is missing")
    ours = subprocess.run([query] + loaders, capture_output=True, text=True, check=True).stdout
    for mime in sorted(set(SAMPLES.values())):
        if '"%s"' % mime not in ours:
            fail("the loaders' cache has no entry for " + mime)
    cache = os.path.join(work, "loaders.cache")
    with open(cache, "w") as out:
        if os.path.exists(system_cache):
            with open(system_cache) as system:
                out.write(system.read())
        out.write(ours)
    data = os.path.join(work, "data")
    os.makedirs(os.path.join(data, "mime", "packages"))
    shutil.copy(os.path.join(source, "dist", "pictor.xml"),
                os.path.join(data, "mime", "packages", "00-pictor.xml"))
    subprocess.run(["update-mime-database", os.path.join(data, "mime")], check=True,
                   capture_output=True)
    env = dict(os.environ)
    env["GDK_PIXBUF_MODULE_FILE"] = cache
    env["XDG_DATA_HOME"] = data
    env["XDG_DATA_DIRS"] = "/usr/local/share:/usr/share"
    return env


# What runs in a child process with the prepared environment: the loads themselves.
CHILD = r'''
import os, sys, threading
import gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib

def rows(pixbuf):
    """The pixels as rows of RGB bytes, without the rows' padding."""
    if pixbuf.get_n_channels() != 3 or pixbuf.get_bits_per_sample() != 8:
        return ("not 8-bit RGB", pixbuf.get_n_channels(), pixbuf.get_has_alpha())
    width, stride = pixbuf.get_width(), pixbuf.get_rowstride()
    data = pixbuf.get_pixels()
    return [bytes(data[y * stride:y * stride + width * 3]) for y in range(pixbuf.get_height())]

def by_mime(mime, data, piece):
    loader = GdkPixbuf.PixbufLoader.new_with_mime_type(mime)
    for at in range(0, len(data), piece):
        loader.write(data[at:at + piece])
    loader.close()
    return loader.get_pixbuf()

problems = []
def check(ok, what):
    if not ok:
        problems.append(what)

samples, thumbs, broken = eval(sys.argv[1])
expected = {}
for name, mime in samples.items():
    expected[name] = rows(GdkPixbuf.Pixbuf.new_from_file(thumbs[name]))
    picture = GdkPixbuf.Pixbuf.new_from_file(name)
    check(rows(picture) == expected[name], name + ": from its name, not the thumbnailer's picture")
    with open(name, "rb") as f:
        data = f.read()
    for piece in (1, 4093, len(data)):
        if piece == 1 and len(data) > 300000:
            continue
        check(rows(by_mime(mime, data, piece)) == expected[name],
              "%s: by its MIME type in pieces of %d bytes, not the thumbnailer's picture" % (name, piece))
    width = len(expected[name][0]) // 3
    height = len(expected[name])
    scaled = GdkPixbuf.Pixbuf.new_from_file_at_scale(name, 128, 128, True)
    want = (128, max(1, round(height * 128 / width))) if width >= height else (max(1, round(width * 128 / height)), 128)
    check((scaled.get_width(), scaled.get_height()) == want,
          "%s: at scale %dx%d, not %dx%d" % (name, scaled.get_width(), scaled.get_height(), *want))
    info = GdkPixbuf.Pixbuf.get_file_info(name)
    check(info[0] is not None and info[0].get_mime_types() == [mime],
          name + ": gdk_pixbuf_get_file_info does not name " + mime)

# A name with two dots is taken by its last extension, as the thumbnailer takes it.
check(rows(GdkPixbuf.Pixbuf.new_from_file("holiday.v2.raw")) == expected["scene.raw"],
      "holiday.v2.raw: not the thumbnailer's picture of scene.raw")

# Broken files: a GError of gdk-pixbuf's domain each, and the process goes on.
for name, mime in broken.items():
    try:
        with open(name, "rb") as f:
            by_mime(mime, f.read(), 4096)
        problems.append(name + ": loaded without an error")
    except GLib.Error as error:
        check(error.domain == "gdk-pixbuf-error-quark",
              "%s: an error of %s, not gdk-pixbuf's" % (name, error.domain))
        check("/proc/self/fd" not in error.message, name + ": the error names the file in memory: " + error.message)
        print("%s: %s" % (name, error.message), file=sys.stderr)

# Several threads at once, each its own picture.
results = {}
def load(index, name):
    with open(name, "rb") as f:
        results[index] = (name, rows(by_mime(samples[name], f.read(), 65536)))
names = ["bench.raw", "scene.pic", "bench.pxl", "scene6.raw", "bench.pic", "scene.raw"] * 2
threads = [threading.Thread(target=load, args=(i, n)) for i, n in enumerate(names)]
for t in threads:
    t.start()
for t in threads:
    t.join()
for index, (name, got) in sorted(results.items()):
    check(got == expected[name], "thread %d: %s is not its own picture" % (index, name))
check(len(results) == len(names), "a thread gave no picture")

for problem in problems:
    print("FAIL " + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
'''


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    installed = sys.argv[1] == "installed"
    build, source = (os.path.abspath(a) for a in sys.argv[1:])
    thumbnailer = "/usr/bin/pictor-thumbnailer" if installed else os.path.join(build, "pictor-thumbnailer")
    try:
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf  # noqa: F401
    except (ImportError, ValueError):
        skip("GdkPixbuf's introspection data (gir1.2-gdkpixbuf-2.0, python3-gi) is missing")
    work = tempfile.mkdtemp(prefix="pictor-pixbuf-")
    try:
        env = dict(os.environ) if installed else prepare(build, source, work)
        pictures = os.path.join(work, "pictures")
        os.makedirs(pictures)
        thumbs = {}
        for name in SAMPLES:
            shutil.copy(sample_path(source, name), pictures)
            # The thumbnailer never enlarges: at the largest size it gives the picture whole.
            thumbs[name] = os.path.join(work, name + ".png")
            subprocess.run([thumbnailer, "-s", "16384", name, thumbs[name]], cwd=pictures,
                           check=True)
        shutil.copy(os.path.join(source, "samples", "scene.raw"),
                    os.path.join(pictures, "holiday.v2.raw"))
        with open(os.path.join(source, "samples", "scene.raw"), "rb") as f:
            scene = f.read()
        broken = {"empty.raw": "image/x-qrt-raw", "cut.raw": "image/x-qrt-raw",
                  "cut.pic": "image/x-mtv-pic", "noise.pxl": "image/x-pixel-pxl",
                  "text.pic": "image/x-mtv-pic"}
        contents = {"empty.raw": b"", "cut.raw": scene[:len(scene) // 2],
                    "cut.pic": open(os.path.join(source, "samples", "scene.pic"), "rb").read()[:999],
                    "noise.pxl": bytes(range(256)) * 3, "text.pic": b"not a picture\n"}
        for name, data in contents.items():
            with open(os.path.join(pictures, name), "wb") as f:
                f.write(data)
        child = subprocess.run(["/usr/bin/python3", "-c", CHILD, repr((SAMPLES, thumbs, broken))],
                               cwd=pictures, env=env, capture_output=True, text=True, timeout=600)
        sys.stderr.write(child.stderr)
        if child.returncode != 0:
            fail("the loads in GdkPixbuf (exit %d)" % child.returncode)
        if child.stdout:
            fail("the loaders wrote to the program's standard output: %r" % child.stdout[:200])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
