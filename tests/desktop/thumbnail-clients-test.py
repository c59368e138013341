#!/usr/bin/python3
"""The installed thumbnailer through the desktop's own clients, on every QRT, MTV and Pixel sample
and a two-dot name:

  thumbnail-clients-test.py gnome SOURCE    GNOME's thumbnail factory (GnomeDesktop through
                                            GObject introspection), which runs the thumbnailer in
                                            bubblewrap's sandbox, at 128, 256, 512 and 1024
  thumbnail-clients-test.py tumbler SOURCE  Tumbler's tumblerd on the session bus (run under
                                            dbus-run-session), asked by its Queue call at normal
                                            and large

Each thumbnail must come back at the size that fits the picture (aspect kept, never enlarged);
the factory must leave no file behind in its temporary folders; Tumbler must answer Ready and put
a PNG in the cache where the desktop's thumbnail cache keeps it (the MD5 of the file's URI under
normal/ or large/), carrying that URI and the file's time stamp. Ends with 77 (skipped) when a client is not installed.
"""
import hashlib
import os
import shutil
import struct
import sys
import tempfile
import zlib

import gi

SAMPLES = {  # sample: (its MIME type, the picture's shown width and height)
    "scene.raw": ("image/x-qrt-raw", 320, 200),
    "scene-shuffled.raw": ("image/x-qrt-raw", 320, 200),
    "scene6.raw": ("image/x-qrt-raw", 320, 200),
    "scene.pic": ("image/x-mtv-pic", 320, 200),
    "scene6.pic": ("image/x-mtv-pic", 320, 200),
    "scene.pxl": ("image/x-pixel-pxl", 512, 480),
}
TWO_DOTS = {"holiday.v2.raw": "scene.raw"}  # a copy whose name has two dots

failures = []


def fail(message):
    print("FAIL", message)
    failures.append(message)


def fitted(width, height, size):
    scale = min(1.0, size / width, size / height)
    return round(width * scale), round(height * scale)


def gather(source, folder):
    """The files to thumbnail, copied into folder: name -> (path, MIME type, width, height)."""
    files = {}
    samples = os.path.join(source, "samples")
    present = {n for n in os.listdir(samples) if n.endswith((".raw", ".pic", ".pxl"))}
    if present != set(SAMPLES):
        fail(f"the samples of the three formats are {sorted(present)}, the table {sorted(SAMPLES)}")
    for name, (mime, width, height) in SAMPLES.items():
        files[name] = (mime, width, height)
    for name, original in TWO_DOTS.items():
        files[name] = SAMPLES[original]
    for name in files:
        shutil.copyfile(os.path.join(samples, TWO_DOTS.get(name, name)), os.path.join(folder, name))
    return {n: (os.path.join(folder, n),) + v for n, v in files.items()}


def png_chunks(path):
    """A PNG file's width, height and tEXt chunks; None when it is no PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    at, size, texts = 8, None, {}
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
        elif kind == b"tEXt":
            key, _, value = body.partition(b"\0")
            texts[key.decode("latin-1")] = value.decode("latin-1")
        elif kind == b"zTXt":
            key, _, rest = body.partition(b"\0")
            texts[key.decode("latin-1")] = zlib.decompress(rest[1:]).decode("latin-1")
        at += 12 + length
    return size, texts


def gnome(source):
    try:
        gi.require_version("GnomeDesktop", "3.0")
        from gi.repository import Gio, GnomeDesktop
    except (ImportError, ValueError) as error:
        print(f"SKIP: no GnomeDesktop introspection ({error})")
        return 77
    if shutil.which("bwrap") is None:
        print("SKIP: no bubblewrap; the factory would run the thumbnailer unsandboxed")
        return 77
    work = tempfile.mkdtemp(prefix="thumbnail-factory-")
    # The factory's temporary folders (the sandbox's input and output) are made under TMPDIR.
    scratch = os.path.join(work, "tmp")
    os.makedirs(scratch)
    os.environ["TMPDIR"] = scratch
    os.environ["XDG_CACHE_HOME"] = os.path.join(work, "cache")
    try:
        files = gather(source, work)
        sizes = {
            GnomeDesktop.DesktopThumbnailSize.NORMAL: 128,
            GnomeDesktop.DesktopThumbnailSize.LARGE: 256,
            GnomeDesktop.DesktopThumbnailSize.XLARGE: 512,
            GnomeDesktop.DesktopThumbnailSize.XXLARGE: 1024,
        }
        for flavour, size in sizes.items():
            factory = GnomeDesktop.DesktopThumbnailFactory.new(flavour)
            for name, (path, mime, width, height) in sorted(files.items()):
                uri = Gio.File.new_for_path(path).get_uri()
                where = f"{name} at {size}"
                if not factory.can_thumbnail(uri, mime, int(os.stat(path).st_mtime)):
                    fail(f"{where}: the factory has no thumbnailer for {mime}")
                    continue
                try:
                    pixbuf = factory.generate_thumbnail(uri, mime, None)
                except gi.repository.GLib.Error as error:
                    fail(f"{where}: {error.message}")
                    continue
                got = (pixbuf.get_width(), pixbuf.get_height())
                if got != fitted(width, height, size):
                    fail(f"{where}: {got[0]} x {got[1]}, want {fitted(width, height, size)}")
                left = os.listdir(scratch)
                if left:
                    fail(f"{where}: left in the factory's temporary folder: {left}")
        print(f"GNOME's thumbnail factory: {len(files)} files at {sorted(sizes.values())}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


def tumbler(source):
    from gi.repository import Gio, GLib

    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("SKIP: no session bus (run under dbus-run-session)")
        return 77
    work = tempfile.mkdtemp(prefix="thumbnail-tumbler-")
    cache = os.path.join(work, "cache")
    try:
        files = gather(source, work)
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        # tumblerd reads XDG_CACHE_HOME as it starts: it is started here, on this private bus,
        # rather than activated with the bus's environment.
        daemon = None
        for path in ("/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd", "/usr/lib/tumbler-1/tumblerd"):
            if os.access(path, os.X_OK):
                daemon = path
        if daemon is None:
            import glob

            found = glob.glob("/usr/lib/*/tumbler-1/tumblerd")
            daemon = found[0] if found else None
        if daemon is None:
            print("SKIP: no tumblerd")
            return 77
        env = dict(os.environ, XDG_CACHE_HOME=cache)
        import subprocess

        process = subprocess.Popen([daemon], env=env, stdout=subprocess.DEVNULL)
        try:
            return tumbler_queue(bus, files, cache, Gio, GLib)
        finally:
            process.terminate()
            process.wait(timeout=10)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def tumbler_queue(bus, files, cache, Gio, GLib):
    name = "org.freedesktop.thumbnails.Thumbnailer1"
    path = "/org/freedesktop/thumbnails/Thumbnailer1"
    loop = GLib.MainLoop()
    events = {}  # handle -> {"ready": set of URIs, "error": [(uri, code, message)], "done": bool}

    def on_signal(_connection, _sender, _path, _interface, signal, parameters):
        values = parameters.unpack()
        entry = events.setdefault(values[0], {"ready": set(), "error": [], "done": False})
        if signal == "Ready":
            entry["ready"].update(values[1])
        elif signal == "Error":
            entry["error"].extend((uri, values[2], values[3]) for uri in values[1])
        elif signal == "Finished":
            entry["done"] = True
            loop.quit()

    bus.signal_subscribe(name, name, None, path, None, Gio.DBusSignalFlags.NONE, on_signal)
    # The daemon owns its name once it has started.
    for _ in range(100):
        owner = bus.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, -1, None,
        ).unpack()[0]
        if owner:
            break
        GLib.usleep(100000)
    else:
        fail("tumblerd did not take its name on the bus")
        return 1

    uris = {n: Gio.File.new_for_path(p).get_uri() for n, (p, *_rest) in files.items()}
    for flavour, size in (("normal", 128), ("large", 256)):
        handle = bus.call_sync(
            name, path, name, "Queue",
            GLib.Variant("(asasssu)", (
                [uris[n] for n in sorted(files)], [files[n][1] for n in sorted(files)],
                flavour, "default", 0)),
            GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 60000, None,
        ).unpack()[0]
        timeout = GLib.timeout_add_seconds(120, loop.quit)
        while not events.get(handle, {}).get("done"):
            loop.run()
            if not events.get(handle, {}).get("done"):
                fail(f"{flavour}: no Finished signal within two minutes")
                break
        GLib.source_remove(timeout)
        entry = events.get(handle, {"ready": set(), "error": []})
        for uri, code, message in entry["error"]:
            fail(f"{flavour}: {uri}: error {code}: {message}")
        for n in sorted(files):
            where = f"{n} at {flavour}"
            if uris[n] not in entry["ready"]:
                fail(f"{where}: not answered Ready")
                continue
            png = os.path.join(cache, "thumbnails", flavour,
                               hashlib.md5(uris[n].encode()).hexdigest() + ".png")
            read = png_chunks(png) if os.path.exists(png) else None
            if read is None:
                fail(f"{where}: no PNG at {png}")
                continue
            (width, height), texts = read
            want = fitted(files[n][2], files[n][3], size)
            if (width, height) != want:
                fail(f"{where}: {width} x {height}, want {want}")
            if texts.get("Thumb::URI") != uris[n]:
                fail(f"{where}: Thumb::URI is {texts.get('Thumb::URI')!r}")
            # Whole seconds, or (as Tumbler writes it) with the fraction.
            mtime = os.stat(files[n][0]).st_mtime
            try:
                stamped = float(texts.get("Thumb::MTime", ""))
            except ValueError:
                stamped = None
            if stamped is None or not (stamped == int(mtime) or abs(stamped - mtime) < 1e-3):
                fail(f"{where}: Thumb::MTime is {texts.get('Thumb::MTime')!r}, the file's {mtime}")
    print(f"Tumbler: {len(files)} files at normal and large")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("gnome", "tumbler"):
        sys.exit(__doc__)
    sys.exit((gnome if sys.argv[1] == "gnome" else tumbler)(sys.argv[2]))
