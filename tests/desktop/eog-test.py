#!/usr/bin/python3
"""eog, Debian's image viewer, shows the QRT, MTV and Pixel samples through the build's
gdk-pixbuf loaders, in a virtual X server:

  eog-test.py BUILD SOURCE

eog is started on each sample with the loaders' cache and the MIME database that
pixbuf-loader-test.py makes (the build's loaders, dist/pictor.xml). Its window must show the
thumbnailer's picture at full size, every pixel of it somewhere in the window's screenshot. Ends
with 77 (skipped) when eog, Xvfb or the build's loaders are missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)

import view_checks  # noqa: E402

SAMPLES = ["scene.raw", "scene.pic", "scene.pxl"]


def read_png_rows(path, env):
    """The PNG's rows of RGB bytes, through GdkPixbuf's PNG loader."""
    code = ("import sys, gi\n"
            "gi.require_version('GdkPixbuf', '2.0')\n"
            "from gi.repository import GdkPixbuf\n"
            "p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])\n"
            "w, s, d = p.get_width(), p.get_rowstride(), p.get_pixels()\n"
            "sys.stdout.buffer.write(b''.join(bytes(d[y*s:y*s+w*3]) for y in range(p.get_height())))\n"
            "sys.stderr.write('%d %d' % (w, p.get_height()))\n")
    got = subprocess.run(["/usr/bin/python3", "-c", code, path], env=env, capture_output=True)
    if got.returncode != 0:
        view_checks.fail("cannot read " + path + ": " + got.stderr.decode(errors="replace"))
    width, height = (int(n) for n in got.stderr.split())
    return width, height, got.stdout


def shown_in(shot, width, height, rgb):
    """Whether the picture stands whole, pixel for pixel, somewhere in the screenshot."""
    row_bytes = width * 3
    middle = rgb[(height // 2) * row_bytes:(height // 2 + 1) * row_bytes]
    for y in range(height // 2, shot.height - height + height // 2 + 1):
        line = shot.rgb[y * shot.width * 3:(y + 1) * shot.width * 3]
        at = line.find(middle)
        while at >= 0:
            if at % 3 == 0:
                x = at // 3
                top = y - height // 2
                if all(shot.rgb[((top + r) * shot.width + x) * 3:((top + r) * shot.width + x) * 3 + row_bytes]
                       == rgb[r * row_bytes:(r + 1) * row_bytes] for r in range(height)):
                    return True
            at = line.find(middle, at + 1)
    return False


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, source = (os.path.abspath(a) for a in sys.argv[1:])
    view_checks.want_tools("eog", "dbus-run-session")
    import importlib.util
    spec = importlib.util.spec_from_file_location("pixbuf_loader_test",
                                                  os.path.join(HERE, "pixbuf-loader-test.py"))
    loader_test = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(loader_test)
    work = tempfile.mkdtemp(prefix="pictor-eog-")
    server = None
    failures = 0
    try:
        env = loader_test.prepare(build, source, work)
        if loader_test.failures:
            view_checks.fail("the loaders' cache")
        server = view_checks.XServer(1280, 1024)
        env.update({k: v for k, v in server.env.items() if k in ("DISPLAY", "XAUTHORITY")})
        env.pop("WAYLAND_DISPLAY", None)
        env["HOME"] = work  # eog keeps its settings and recent files there
        env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        env["XDG_CACHE_HOME"] = os.path.join(work, "cache")
        env["GSETTINGS_BACKEND"] = "memory"
        env["NO_AT_BRIDGE"] = "1"
        server.env = env
        pictures = os.path.join(work, "pictures")
        os.makedirs(pictures)
        for name in SAMPLES:
            shutil.copy(os.path.join(source, "samples", name), pictures)
            png = os.path.join(work, name + ".png")
            subprocess.run([os.path.join(build, "pictor-thumbnailer"), "-s", "16384", name, png],
                           cwd=pictures, check=True)
            width, height, rgb = read_png_rows(png, env)
            log = open(os.path.join(work, name + ".log"), "w")
            eog = subprocess.Popen(["dbus-run-session", "--", "eog", "--new-instance", name],
                                   cwd=pictures, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
            try:
                deadline = time.monotonic() + view_checks.START_WAIT + view_checks.PICTURE_WAIT
                shown = False
                while time.monotonic() < deadline and not shown:
                    time.sleep(0.5)
                    for window in server.windows(name):
                        shot = server.screenshot(window)
                        if shot is not None and shown_in(shot, width, height, rgb):
                            shown = True
                            break
                if not shown:
                    failures += 1
                    log.flush()
                    with open(os.path.join(work, name + ".log")) as f:
                        print("FAIL eog does not show %s as the thumbnailer draws it\n%s"
                              % (name, f.read()[-2000:]))
                else:
                    print("eog shows %s (%dx%d)" % (name, width, height))
            finally:
                os.killpg(eog.pid, 15)
                eog.wait()
                log.close()
    finally:
        if server is not None:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (len(SAMPLES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
