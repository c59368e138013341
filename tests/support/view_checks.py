"""What the output tests share: pictures and how the views should show them, a private X server
with screenshots, a private tmux server with the colours of its cells, and the sound file of the
window's tone.

The pictures are plain (width, height, bytes) records of 8-bit RGB; nothing outside the standard
library is needed, so the checks run wherever the programs build.
"""

import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import picture_files

SKIP = 77


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def need_tools(*tools):
    for tool in tools:
        if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
            fail(tool + " is not installed (tools/install-deps installs it)")


def have_tools(*tools):
    """Whether every one of the tools is installed."""
    return all(shutil.which(tool) is not None for tool in tools)


def want_tools(*tools):
    """Skips the test when a tool is missing (the window's tests without an X server)."""
    for tool in tools:
        if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
            skip(tool + " is not installed (tools/install-deps installs it)")


def shell_words(*words):
    """The words as one line of shell, each quoted so that it stays one word: the project may
    stand in a folder whose path has spaces or quotes."""
    return " ".join(shlex.quote(str(word)) for word in words)


def preload_path(library, work):
    """A path to the preload library that LD_PRELOAD can carry: it splits its list at spaces
    and colons, so the library is linked into the test's work folder under a plain name."""
    plain = re.sub(r"[ :]", "-", os.path.basename(library))
    link = os.path.join(work, "preload-" + plain)
    if any(c in link for c in " :"):
        skip("LD_PRELOAD cannot name %r (a space or colon in the temporary folder)" % link)
    if not os.path.exists(link):
        os.symlink(library, link)
    return link


# The marks that begin an image in each of the terminal graphics protocols: kitty's graphics
# command (ESC _ G, its keys, ';', the data), a sixel image (ESC P, its parameters, 'q') and
# iTerm2's inline file (ESC ] 1337;File=). The escape byte is optional, so that an image written
# out as text, where a terminal shows what follows the escape, is found as well as its bytes.
IMAGE_MARKS = re.compile(r"\x1b?_G(?:[a-zA-Z]=[0-9A-Za-z]*,)*[a-zA-Z]=[0-9A-Za-z]*;"
                         r"|\x1bP[0-9;]*q|P[0-9;]*q\"[0-9;]+"
                         r"|\x1b?\]1337;File=")


def image_marks(text):
    """Where the text holds an image's data in a terminal graphics protocol: the marks found
    (an empty list when there is none)."""
    return IMAGE_MARKS.findall(text)


# How long the tests wait, as a person would. A picture, or its change after a key, stands
# within a second or two; the sanitizer build on a fully loaded machine makes a run up to five
# times slower, so a picture that has not come in PICTURE_WAIT seconds is a fault, not a slow
# machine. START_WAIT is for what comes before the program: a terminal emulator or an X server of
# the test's own, started with software rendering.
PICTURE_WAIT = 10
START_WAIT = 30


def wait_until(check, timeout, what, interval=0.1):
    """Calls check until it gives a true value, which it returns; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        got = check()
        if got:
            return got
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(interval)


# ---------------------------------------------------------------------------------------------
# Pictures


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


# ---------------------------------------------------------------------------------------------
# The terminal view's arithmetic (host/present/terminal/terminal-layout.cpp, cells of unknown size),
# written out again from its rules.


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


# ---------------------------------------------------------------------------------------------
# A private X server


def start_xvfb(width=1280, height=1024, access=()):
    """Xvfb on a display number of its own choosing, its screen width × height in 24 bits:
    (the process, the display's name), or (None, None) when it does not start. access are
    further options of the server (its authority file, an extension left out)."""
    read, write = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
         "-nolisten", "tcp", "-noreset"] + list(access),
        pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as answer:
        while not number.endswith(b"\n"):
            got = answer.read(1)
            if not got:
                process.kill()
                process.wait()
                return None, None
            number += got
    return process, ":" + number.decode().strip()


class XServer:
    """Xvfb on a display number of its own choosing, with the environment that reaches it.
    With authority (a folder), the server takes only clients that bring the cookie of the
    authority file it writes there, which the environment names in XAUTHORITY. Options go to
    Xvfb as they are (["-extension", "MIT-SHM"] starts it without shared memory)."""

    def __init__(self, width=1280, height=1024, authority=None, options=()):
        want_tools("Xvfb", "xdotool", "import")
        access = []
        if authority is not None:
            self.authority = os.path.join(authority, "Xauthority")
            write_authority(self.authority, os.urandom(16))
            access = ["-auth", self.authority]
        self.process, display = start_xvfb(width, height, access + list(options))
        if self.process is None:
            fail("Xvfb did not start")
        self.env = dict(os.environ)
        self.env["DISPLAY"] = display
        self.env.pop("WAYLAND_DISPLAY", None)
        if authority is not None:
            self.env["XAUTHORITY"] = self.authority
        # In the sanitizer build the leak scan at the program's end crashes in its tracer
        # among the GL driver's worker threads, and the desktop bus library that SDL starts
        # keeps a block of its own; the window's programs leave leak checks to the other tests.
        options = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (options + ":" if options else "") + "detect_leaks=0"

    def stop(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.terminate()
        self.process.wait()

    def pause(self):
        """The server stops answering; it takes connections all the same."""
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def window_name(self, window):
        """The window's title as the window manager reads it, bytes as they are."""
        return subprocess.run(["xdotool", "getwindowname", window], env=self.env,
                              capture_output=True).stdout.rstrip(b"\n")

    def run(self, *arguments):
        return subprocess.run(list(arguments), env=self.env, capture_output=True, text=True)

    def windows(self, name):
        got = self.run("xdotool", "search", "--name", name)
        return got.stdout.split()

    def window_size(self, window):
        got = self.run("xdotool", "getwindowgeometry", "--shell", window)
        fields = dict(line.split("=", 1) for line in got.stdout.split() if "=" in line)
        return int(fields.get("WIDTH", 0)), int(fields.get("HEIGHT", 0))

    def screenshot(self, window):
        got = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True)
        parts = got.stdout.split(maxsplit=4)
        if got.returncode != 0 or len(parts) < 5 or parts[0] != b"P6" or parts[3] != b"255":
            return None
        width, height = int(parts[1]), int(parts[2])
        rgb = parts[4][:width * height * 3]
        return Picture(width, height, rgb) if len(rgb) == width * height * 3 else None

    def type(self, window, text):
        self.run("xdotool", "windowfocus", "--sync", window)
        got = self.run("xdotool", "type", "--delay", "10", text)
        if got.returncode != 0:
            fail("xdotool type: " + got.stderr)

    def keys(self, window, *keys):
        self.run("xdotool", "windowfocus", "--sync", window)
        got = self.run("xdotool", "key", "--delay", "30", *keys)
        if got.returncode != 0:
            fail("xdotool key: " + got.stderr)


def write_authority(path, cookie):
    """An X authority file of one MIT-MAGIC-COOKIE-1 entry for any host and any display."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    entry = (struct.pack(">H", 0xFFFF) + counted(b"") + counted(b"") +
             counted(b"MIT-MAGIC-COOKIE-1") + counted(cookie))
    with open(path, "wb") as out:
        out.write(entry)


def free_display_number():
    """A display number that no X server on this machine has taken (its socket, in the file
    system or the abstract name space, is not there, nor its TCP port, 6000 plus the number,
    which Xlib tries when there is no socket)."""
    with open("/proc/net/unix") as sockets:
        taken = sockets.read()
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as lines:
                ports |= {int(line.split()[1].rsplit(":", 1)[1], 16)
                          for line in list(lines)[1:]}
        except OSError:
            pass
    for number in range(4871, 5871):
        name = "/tmp/.X11-unix/X%d" % number
        if name not in taken and not os.path.exists(name) and 6000 + number not in ports:
            return number
    fail("no free display number")


def wait_for_screenshot(x, window, want, timeout, what):
    """Waits until the window shows exactly want; fails with the differences of the last try."""
    last = ["no screenshot"]

    def matches():
        shot = x.screenshot(window)
        last[0] = differences(shot, want) if shot is not None else "no screenshot"
        return last[0] == ""

    deadline = time.monotonic() + timeout
    while not matches():
        if time.monotonic() > deadline:
            fail(what + ": " + last[0])
        time.sleep(0.2)


# ---------------------------------------------------------------------------------------------
# A private tmux server


class Tmux:
    """A tmux server of the test's own, without a configuration file; no display reaches its
    panes."""

    def __init__(self):
        need_tools("tmux")
        self.socket = "pictor-test-%d" % os.getpid()
        self.base = ["tmux", "-L", self.socket, "-f", "/dev/null"]
        # No display reaches the panes: the programs there must choose the terminal view.
        self.env = {k: e for k, e in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX")}

    def __call__(self, *arguments, check=True):
        got = subprocess.run(self.base + list(arguments), capture_output=True, text=True,
                             env=self.env)
        if check and got.returncode != 0:
            fail("tmux %s: %s" % (" ".join(arguments), got.stderr.strip()))
        return got.stdout

    def start(self, name, columns, rows, command, directory):
        self("new-session", "-d", "-s", name, "-x", str(columns), "-y", str(rows), "-c",
             directory, command)
        self("set-option", "-t", name, "status", "off")

    def pane(self, name, field):
        return self("display-message", "-p", "-t", name, "#{%s}" % field).strip()

    def text(self, name):
        """The pane's visible text, each line as the program wrote it: a line that wrapped at
        the pane's edge is joined again (a long path can make a line wider than the pane)."""
        return self("capture-pane", "-p", "-J", "-t", name)

    def record(self, name, path):
        """Keeps every byte the pane's programs write in the file at path."""
        self("pipe-pane", "-t", name, "cat > " + shlex.quote(path))

    def server_pid(self):
        return int(self("display-message", "-p", "#{pid}").strip())

    def stop(self):
        self("kill-server", check=False)

    def cells(self, name):
        """{(line, column): (character, foreground, background)} of the pane's cells that are
        not blank; colours as (r, g, b) or None for the default, as shown (reverse video
        exchanges them)."""
        raw = subprocess.run(self.base + ["capture-pane", "-e", "-N", "-p", "-t", name],
                             capture_output=True, env=self.env).stdout.decode("utf-8", "replace")
        cells = {}
        foreground = background = None
        reverse = False
        line = column = 0
        i = 0
        while i < len(raw):
            ch = raw[i]
            if ch == "\x1b" and i + 1 < len(raw) and raw[i + 1] == "[":
                end = i + 2
                while end < len(raw) and not ("@" <= raw[end] <= "~"):
                    end += 1
                if raw[end] == "m":
                    foreground, background, reverse = apply_sgr(raw[i + 2:end], foreground,
                                                                  background, reverse)
                i = end + 1
                continue
            if ch == "\n":
                line += 1
                column = 0
            else:
                shown = (background, foreground) if reverse else (foreground, background)
                if ch != " " or shown[1] is not None:
                    cells[(line, column)] = (ch,) + shown
                column += 1
            i += 1
        return cells


def apply_sgr(parameters, foreground, background, reverse):
    values = [int(v) if v else 0 for v in parameters.split(";")] if parameters else [0]
    i = 0
    while i < len(values):
        v = values[i]
        if v == 0:
            foreground = background = None
            reverse = False
        elif v == 7:
            reverse = True
        elif v == 27:
            reverse = False
        elif v == 39:
            foreground = None
        elif v == 49:
            background = None
        elif v in (38, 48) and i + 4 < len(values) and values[i + 1] == 2:
            colour = tuple(values[i + 2:i + 5])
            if v == 38:
                foreground = colour
            else:
                background = colour
            i += 4
        elif v in (38, 48) and i + 2 < len(values) and values[i + 1] == 5:
            i += 2
        i += 1
    return foreground, background, reverse


# The block characters that the terminal view draws with: for each, the share of the upper and
# of the lower half of the cell that shows the foreground colour.
QUADRANTS = {  # upper left, upper right, lower left, lower right
    0x2596: (0, 0, 1, 0), 0x2597: (0, 0, 0, 1), 0x2598: (1, 0, 0, 0), 0x2599: (1, 0, 1, 1),
    0x259A: (1, 0, 0, 1), 0x259B: (1, 1, 1, 0), 0x259C: (1, 1, 0, 1), 0x259D: (0, 1, 0, 0),
    0x259E: (0, 1, 1, 0), 0x259F: (0, 1, 1, 1),
}


def block_halves(character):
    """(upper, lower) foreground shares of a block character, or None for any other."""
    code = ord(character)
    if character == " ":
        return 0.0, 0.0
    if code == 0x2580:  # upper half
        return 1.0, 0.0
    if code == 0x2594:  # upper eighth
        return 0.25, 0.0
    if 0x2581 <= code <= 0x2587:  # lower eighths, one to seven
        eighths = code - 0x2580
        return max(0, eighths - 4) / 4, min(eighths, 4) / 4
    if 0x2588 <= code <= 0x258F:  # left eighths, eight down to one
        eighths = 8 - (code - 0x2588)
        return eighths / 8, eighths / 8
    if code == 0x2590:  # right half
        return 0.5, 0.5
    if code == 0x2595:  # right eighth
        return 0.125, 0.125
    if 0x2591 <= code <= 0x2593:  # shades
        return (code - 0x2590) / 4, (code - 0x2590) / 4
    if code in QUADRANTS:
        a, b, c, d = QUADRANTS[code]
        return (a + b) / 2, (c + d) / 2
    return None


def cell_halves(cell):
    """The mean colours of a cell's upper and lower half, as the terminal shows them; None for a
    character that is not a block element or a colour that is not set."""
    character, foreground, background = cell
    shares = block_halves(character)
    if shares is None:
        return None
    halves = []
    for share in shares:
        if (share > 0 and foreground is None) or (share < 1 and background is None):
            return None
        halves.append(tuple(share * (foreground[c] if share > 0 else 0) +
                            (1 - share) * (background[c] if share < 1 else 0)
                            for c in range(3)))
    return tuple(halves)


# How far a cell's colours may lie from the means of the pixels it stands for. The view draws
# each cell as a block element in two colours, each the mean of the pixels it covers, so the
# cell's mean is near the picture's. The shape is only as near as the block elements allow to an
# edge across the cell, so each half may be further off.
CELL_TOLERANCE = 12
HALF_TOLERANCE = 64


def cell_differences(cells, want, limit=5):
    """A short text of how the pane's cells differ from the expected colours of the halves of
    the cells; empty when each cell's mean and each half is within its tolerance."""
    notes = []
    count = 0
    for place, expected in sorted(want.items()):
        got = cells.get(place)
        halves = cell_halves(got) if got is not None else None
        if halves is not None:
            mean = [(halves[0][c] + halves[1][c]) / 2 for c in range(3)]
            wanted = [(expected[0][c] + expected[1][c]) / 2 for c in range(3)]
        if halves is None or any(abs(mean[c] - wanted[c]) > CELL_TOLERANCE or
                                 abs(halves[0][c] - expected[0][c]) > HALF_TOLERANCE or
                                 abs(halves[1][c] - expected[1][c]) > HALF_TOLERANCE
                                 for c in range(3)):
            count += 1
            if len(notes) < limit:
                shown = tuple(tuple(round(c) for c in half) for half in halves) if halves else got
                notes.append("%s %s want %s" % (place, shown, expected))
    stray = [place for place in cells if place not in want]
    if stray:
        count += len(stray)
        notes.append("%d cells outside the picture, first %s %s" %
                     (len(stray), min(stray), cells[min(stray)]))
    return "%d cells differ: %s" % (count, "; ".join(notes)) if count else ""


def settings_written(path):
    """Whether stty has finished writing its line to path: the shell creates the file before
    stty runs, so it can exist while still empty."""
    try:
        with open(path) as f:
            return f.read().endswith("\n")
    except OSError:
        return False


def restore_shell(command):
    """A pane's command: the program between two records of the terminal's settings; the pane
    stays afterwards so that its state can be read. command is a line of shell whose paths are
    quoted (shell_words)."""
    return "sh -c " + shlex.quote("stty -g > before; %s; echo \"exit $?\"; stty -g > after; "
                                  "exec sleep 600" % command)


def check_restored(tmux, name, work, exit_code, what, timeout=PICTURE_WAIT):
    """The program in the pane has ended with exit_code and left the terminal as it found it:
    main screen, cursor shown, the same settings."""
    wait_until(lambda: "exit %d" % exit_code in tmux.text(name), timeout,
               "exit %d %s" % (exit_code, what))
    wait_until(lambda: settings_written(os.path.join(work, "after")), 5, "stty after " + what)
    if tmux.pane(name, "alternate_on") != "0":
        fail("still on the alternate screen " + what)
    if tmux.pane(name, "cursor_flag") != "1":
        fail("cursor hidden " + what)
    with open(os.path.join(work, "before")) as before, open(os.path.join(work, "after")) as after:
        if before.read() != after.read():
            fail("terminal settings not restored " + what)


def term_while_writing(tmux, name, work, command, program, what):
    """Runs command in a wide pane whose tmux server is stopped, so that it reads nothing: the
    program's first frame fills the terminal's buffer and the program waits inside that write,
    half a frame out, when SIGTERM comes. Then the terminal must be restored all the same."""
    os.mkfifo(os.path.join(work, "go"))
    tmux.start(name, 400, 150, restore_shell("read go < go; " + command), work)
    server = tmux.server_pid()
    shell_pid = int(tmux.pane(name, "pane_pid"))
    os.kill(server, signal.SIGSTOP)
    try:
        with open(os.path.join(work, "go"), "w") as go:
            go.write("go\n")
        pid = wait_until(lambda: child_pid(shell_pid, program), 10, "the %s process" % program)
        time.sleep(1)
        os.kill(pid, signal.SIGTERM)
        time.sleep(0.2)
    finally:
        os.kill(server, signal.SIGCONT)
    check_restored(tmux, name, work, 128 + signal.SIGTERM, what)


def wait_for_cells(tmux, name, want, timeout, what):
    last = [""]

    def matches():
        last[0] = cell_differences(tmux.cells(name), want)
        return last[0] == ""

    deadline = time.monotonic() + timeout
    while not matches():
        if time.monotonic() > deadline:
            fail(what + ": " + last[0])
        time.sleep(0.2)


def child_pid(pid, name):
    """The child of a process of ours that runs the program name, or None."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
            found = children.read().split()
        for child in found:
            with open("/proc/%s/comm" % child) as comm:
                if comm.read().strip() == name[:15]:
                    return int(child)
    except OSError:
        pass
    return None


# ---------------------------------------------------------------------------------------------
# The window's tone, as SDL's disk audio driver writes it (signed 16-bit samples, one channel).


def whole_beep(length):
    """A beep of 200 ms sounded whole (length in ms): never cut short; on a loaded machine the
    real-time wait before the tone is switched off may end some milliseconds late."""
    return 195 <= length <= 230


def tone_bursts(path, rate=48000):
    """[(start ms, length ms, hertz)] of the stretches of sound in the file that have ended:
    a tenth of a second of silence has followed them."""
    try:
        with open(path, "rb") as sound:
            data = sound.read()
    except OSError:
        return []
    samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    quiet = rate * 5 // 1000  # a pause longer than this ends a burst
    bursts = []
    start = last = None
    for i, value in enumerate(samples):
        if value != 0:
            if start is None or i - last > quiet:
                if start is not None:
                    bursts.append((start, last))
                start = i
            last = i
    if start is not None and len(samples) - last > rate // 10:
        bursts.append((start, last))
    found = []
    for a, b in bursts:
        flips = sum(1 for i in range(a + 1, b + 1) if (samples[i] > 0) != (samples[i - 1] > 0))
        length = (b - a + 1) / rate
        found.append((a * 1000 / rate, length * 1000, flips / 2 / length if length else 0))
    return found


def disk_audio(env, path):
    env = dict(env)
    env["SDL_AUDIODRIVER"] = "disk"
    env["SDL_DISKAUDIOFILE"] = path
    return env


def work_directory():
    return tempfile.TemporaryDirectory(prefix="pictor-output-")


class Killed:
    """Kills the program when the checks inside fail, so that the failure is what is said."""

    def __init__(self, program):
        self.program = program

    def __enter__(self):
        return self.program

    def __exit__(self, kind, value, trace):
        if kind is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        return False
