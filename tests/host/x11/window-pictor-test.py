"""The viewer's window for real: pictor under Xvfb on a Targa picture. The picture pixel by
pixel at the window's scale, two beeps of 200 ms each when the statistics are complete, R (red
hidden) and C (full colour again) typed in the window, then Q: the window closes and the report
is printed. Closing the window, destroying it from another client and the X server going away
each count as Esc. A 16-bit picture (the 640 × 480 mode) gets the whole factor that fits. The
title shows an unsafe file name safely. Displays that cannot be had (none there, a name that is
no display, a Wayland display without X, a missing authority, a refused one, a server that does
not answer)
end the run as a headless one, with the report and one line on standard error.

    window-pictor-test.py PICTOR CLOSE-WINDOW
"""

import os
import shutil
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402
import tones  # noqa: E402
import xserver  # noqa: E402


def main():
    pictor, close_window = sys.argv[1], sys.argv[2]
    with runs.work_directory() as work:
        scene = pictures.scene_picture()
        pictures.write_targa(os.path.join(work, "scene.tga"), scene)
        pictures.write_targa16(os.path.join(work, "scene16.tga"), scene)
        pictures.viewer_draws(pictor, work)
        x = xserver.XServer(1280, 1024)
        try:
            view_and_quit(x, pictor, work, scene)
            close_counts_as_esc(x, pictor, work, [close_window], "closed")
            close_counts_as_esc(x, pictor, work, ["xdotool", "windowclose"], "destroyed")
            whole_factor_of_the_640_mode(x, pictor, work, scene)
            safe_title(x, pictor, work)
        finally:
            x.stop()
        server_gone(pictor, work)
        broken_displays(pictor, work)
    print("window pictor: ok")


def start(x, pictor, work, sound, name="scene.tga", env=None):
    out = open(os.path.join(work, "out"), "w")
    err = open(os.path.join(work, "err"), "w")
    # Standard input stays open and silent: while the window is open it is not read anyway.
    program = subprocess.Popen([pictor, name], env=tones.disk_audio(env or x.env, sound),
                               stdin=subprocess.PIPE, stdout=out, stderr=err, cwd=work)
    out.close()
    err.close()
    return program


def ended(program, work, what, code=0):
    """The program's report after it has ended with code; fails on anything on standard
    error."""
    try:
        got = program.wait(20)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        runs.fail("the run did not end %s" % what)
    with open(os.path.join(work, "out"), encoding="utf-8", errors="replace") as out:
        report = out.read()
    with open(os.path.join(work, "err"), encoding="utf-8", errors="replace") as err:
        errors = err.read()
    if got != code:
        runs.fail("exit code %d %s, want %d; stdout %r" % (got, what, code, report[-1000:]))
    if errors:
        runs.fail("standard error is not empty %s: %r" % (what, errors[-2000:]))
    return report


def check_beeps(sound):
    """Two tones of 440 Hz, each its whole 200 ms, the pause between them on top."""
    bursts = runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2 and tones.tone_bursts(sound),
                          runs.PICTURE_WAIT,
                          "the two beeps of the completed statistics")
    if len(bursts) != 2 or any(not tones.whole_beep(length) or not 430 <= hertz <= 450
                               for _, length, hertz in bursts):
        runs.fail("tones %s, want two of 440 Hz and 200 ms" % bursts)
    gap = bursts[1][0] - bursts[0][0] - bursts[0][1]
    if not 20 <= gap <= 80:
        runs.fail("tones %s: the pause between them is %.0f ms" % (bursts, gap))


def view_and_quit(x, pictor, work, scene):
    sound = os.path.join(work, "tone.raw")
    program = start(x, pictor, work, sound)
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                              "the window")[0]
        if x.window_size(window) != (1024, 960):
            runs.fail("window size %s, want 1024x960 (512 x 480 twice)" % (x.window_size(window),))
        xserver.wait_for_screenshot(x, window, pictures.board_screen(scene).enlarged(2), runs.PICTURE_WAIT,
                              "the drawn picture at twice its size")
        check_beeps(sound)

        x.keys(window, "r")
        no_red = scene.mapped(lambda r, g, b: (0, g, b))
        xserver.wait_for_screenshot(x, window, pictures.board_screen(no_red).enlarged(2), runs.PICTURE_WAIT,
                              "the picture without red after R")
        x.keys(window, "c")
        xserver.wait_for_screenshot(x, window, pictures.board_screen(scene).enlarged(2), runs.PICTURE_WAIT,
                              "the picture in full colour again after C")
        x.keys(window, "q")
    report = ended(program, work, "after Q")
    if "scene.tga" not in report or "320x200" not in report:
        runs.fail("no statistics report after Q: %r" % report)
    if x.windows("^Pictor - "):
        runs.fail("the window is still open after the return to text mode")


def close_counts_as_esc(x, pictor, work, closer, how):
    """The window closed (a window manager's close request) or destroyed by another client."""
    sound = os.path.join(work, "tone-%s.raw" % how)
    program = start(x, pictor, work, sound)
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                              "the window")[0]
        xserver.wait_for_screenshot(x, window, pictures.board_screen(pictures.scene_picture()).enlarged(2),
                              runs.PICTURE_WAIT,
                              "the drawn picture")
        # After the beeps, so that the statistics are complete and the report follows.
        runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT, "the two beeps")
        subprocess.run(closer + [window], env=x.env, check=True)
    report = ended(program, work, "after the window was %s" % how)
    if "320x200" not in report:
        runs.fail("no report after the window was %s: %r" % (how, report))
    if x.windows("^Pictor - "):
        runs.fail("the window is still open after it was %s" % how)


def whole_factor_of_the_640_mode(x, pictor, work, scene):
    """640 × 480 twice is exactly as wide as the 1280 × 1024 screen: it fits."""
    sound = os.path.join(work, "tone16.raw")
    program = start(x, pictor, work, sound, "scene16.tga")
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene16.tga$"), runs.PICTURE_WAIT,
                              "the window")[0]
        if x.window_size(window) != (1280, 960):
            runs.fail("window size %s, want 1280x960 (640 x 480 twice)" % (x.window_size(window),))
        xserver.wait_for_screenshot(x, window, pictures.five_bit_screen(scene).enlarged(2), runs.PICTURE_WAIT,
                              "the 16-bit picture at twice its size")
        runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT, "the two beeps")
        x.keys(window, "Escape")
    ended(program, work, "after Esc in the 640 mode")


def safe_title(x, pictor, work):
    """A name with a byte that is not UTF-8 and an escape sequence: the byte as U+FFFD, the
    control characters left out."""
    name = b"sc\xe8ne \x1b]0;owned\x07.tga"
    shutil.copy(os.path.join(work, "scene.tga"), os.path.join(work.encode(), name))
    sound = os.path.join(work, "tone-title.raw")
    program = start(x, pictor, work, sound, name)
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - sc"), runs.PICTURE_WAIT, "the window")[0]
        title = x.window_name(window)
        want = b"Pictor - sc\xef\xbf\xbdne ]0;owned.tga"
        if title != want:
            runs.fail("window title %r, want %r" % (title, want))
        runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT, "the two beeps")
        x.keys(window, "Escape")
    ended(program, work, "after Esc in the window with the unsafe name")


def server_gone(pictor, work):
    """The X server ends while the window is open: the run ends as at Esc, without a word from
    Xlib."""
    x = xserver.XServer(1280, 1024)
    try:
        sound = os.path.join(work, "tone-gone.raw")
        program = start(x, pictor, work, sound)
        with runs.Killed(program):
            runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT, "the window")
            runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT, "the two beeps")
    finally:
        x.stop()
    report = ended(program, work, "after the X server went away")
    if "320x200" not in report:
        runs.fail("no report after the X server went away: %r" % report)


class Silent:
    """A listening socket that takes connections and never answers: a Unix socket at path, or
    a TCP port on the loopback address."""

    def __init__(self, path=None):
        if path is not None:
            self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.socket.bind(path)
        else:
            self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            # Apart from the display numbers that free_display_number gives: Xlib reaches a
            # local display without a socket over TCP, at 6000 plus its number.
            for port in range(6000 + 5900, 6000 + 6900):
                try:
                    self.socket.bind(("127.0.0.1", port))
                    break
                except OSError:
                    continue
            self.display = "127.0.0.1:%d" % (self.socket.getsockname()[1] - 6000)
        self.socket.listen(8)

    def close(self):
        self.socket.close()


def broken_displays(pictor, work):
    run = os.path.join(work, "run")
    os.mkdir(run, 0o700)
    base = {k: e for k, e in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR")}
    x = xserver.XServer(1280, 1024, authority=work)
    wayland = Silent(os.path.join(run, "wayland-silent"))
    remote = Silent()
    # A cookie of the right form that the server does not know: refused at the set-up.
    wrong = os.path.join(work, "wrong-authority")
    xserver.write_authority(wrong, os.urandom(16))
    # An entry for this display of another host's name, which the probe's own set-up leaves to
    # libxcb; libxcb sends no cookie then, and the server refuses.
    elsewhere = os.path.join(work, "elsewhere-authority")
    display_number = x.env["DISPLAY"].lstrip(":").split(".")[0].encode()
    fields = (b"no-such-host", display_number, b"MIT-MAGIC-COOKIE-1", os.urandom(16))
    with open(elsewhere, "wb") as out:  # family Local (256), then counted fields
        out.write(struct.pack(">H", 256) +
                  b"".join(struct.pack(">H", len(field)) + field for field in fields))
    try:
        number = xserver.free_display_number()
        cases = [
            ("no X server", {"DISPLAY": ":%d" % number},
             "cannot open display :%d" % number),
            ("a name that is no display", {"DISPLAY": "garbage::"},
             "cannot open display garbage::"),
            ("a Wayland display, without X, and no compositor",
             {"WAYLAND_DISPLAY": "wayland-9", "XDG_RUNTIME_DIR": run},
             "no X display beside Wayland display wayland-9"),
            ("a missing authority file",
             {"DISPLAY": x.env["DISPLAY"], "XAUTHORITY": os.path.join(work, "missing")},
             "cannot open display " + x.env["DISPLAY"]),
            ("an authority the server refuses",
             {"DISPLAY": x.env["DISPLAY"], "XAUTHORITY": wrong},
             "cannot open display " + x.env["DISPLAY"]),
            ("an authority of another host's name",
             {"DISPLAY": x.env["DISPLAY"], "XAUTHORITY": elsewhere},
             "cannot open display " + x.env["DISPLAY"]),
            ("an X server that does not answer",
             {"DISPLAY": x.env["DISPLAY"], "XAUTHORITY": x.authority},
             "display %s does not answer" % x.env["DISPLAY"]),
            ("a Wayland compositor, without X, that does not answer",
             {"WAYLAND_DISPLAY": "wayland-silent", "XDG_RUNTIME_DIR": run},
             "no X display beside Wayland display wayland-silent"),
            ("a display on another host that does not answer", {"DISPLAY": remote.display},
             "display %s does not answer" % remote.display),
        ]
        for what, names, reason in cases:
            if what == "an X server that does not answer":
                x.pause()
            begun = time.monotonic()
            try:
                got = subprocess.run([pictor, "scene.tga"], env=dict(base, **names), cwd=work,
                                     stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
            except subprocess.TimeoutExpired:
                runs.fail("%s: the run did not end" % what)
            took = time.monotonic() - begun
            x.resume()
            errors = got.stderr.decode("utf-8", "replace")
            want = "pictor: %s; no window\n" % reason
            if got.returncode != 0 or b"320x200" not in got.stdout:
                runs.fail("%s: exit code %d, stdout %r" % (what, got.returncode,
                                                        got.stdout[-500:]))
            if errors != want:
                runs.fail("%s: standard error %r, want %r" % (what, errors, want))
            if took > 10:
                runs.fail("%s: the run took %.1f s" % (what, took))
    finally:
        wayland.close()
        remote.close()
        x.stop()


if __name__ == "__main__":
    main()
