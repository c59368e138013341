"""The viewer in real graphics terminals, each on a display server of its own: on X, xterm as a
VT340 with 256 colour registers and mlterm (sixels), kitty (the kitty graphics protocol); on
Wayland (sway's headless output), foot (sixels); none told which graphics to use. Each must
show the board's screen at pixel resolution, one pixel of the picture to one of the screen: a
picture of 1-pixel lines, 4-pixel stripes and flat colours in a 1-pixel frame, compared with
the screenshot within the colour error of a 256-colour palette (sixels, dithered on a fixed
palette, as the eye sees them: the means of 4 x 4 pixels). One scenario a run:

  run       keys typed into the terminal reach the viewer (C turns the picture grey), and after
            Q the terminal is clean: the picture gone, the settings as before, exit code 0
  stops     R and at once Ctrl-Z, three times in a row, each stop with the shell's screen clean
            (in kitty, whose text its remote control reads, no image data written out as text)
            and each fg with the whole picture back, and the screen as clean at the end
  fg        R, Ctrl-Z, 6 s stopped, fg, twice: the whole picture back well within the time
            stopped (a pace that counted the stop would hold it back for longer than that)
  small     a terminal too small for the board's screen: the picture shrunk to fit, whole;
            in foot, sway's output made large and small again, the terminal with it: the
            picture at its own size, then shrunk again
  tmux-on   kitty running tmux with allow-passthrough on: the picture at pixel resolution
            through tmux and nothing left after Q
  tmux-off  ... with it off: blocks

    graphics-terminals-test.py PICTOR TERMINAL SCENARIO

Without the terminal, or the display server's tools (Xvfb, xdotool and ImageMagick's import;
sway, grim and wtype), the test is skipped (exit code 77).
"""

import os
import shlex
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import panes  # noqa: E402
import pictures  # noqa: E402
import runs  # noqa: E402
import wayland as wayland_server  # noqa: E402
import xserver  # noqa: E402

FRAME = (255, 0, 255)
# A 256-colour palette made for the picture leaves each channel within this of its value; the
# picture's flat colours and lines come through nearer.
TOLERANCE = 24


def detail_picture():
    """512 × 480, the board's whole screen: 1-pixel black and white columns, 4-pixel red and blue
    stripes, 4-pixel green and yellow bands, a gradient, all in a 1-pixel magenta frame."""
    picture = pictures.Picture(512, 480)
    for y in range(480):
        for x in range(512):
            if x in (0, 511) or y in (0, 479):
                colour = FRAME
            elif y < 120:
                colour = (255, 255, 255) if x % 2 == 0 else (0, 0, 0)
            elif y < 240:
                colour = (255, 0, 0) if (x // 4) % 2 == 0 else (0, 0, 255)
            elif y < 360:
                colour = (0, 200, 0) if (y // 4) % 2 == 0 else (250, 250, 0)
            else:
                colour = (x // 2, 128, 255 - x // 2)
            picture.put(x, y, colour)
    return picture


SIXEL_TERMINALS = ("xterm", "mlterm", "foot")
WAYLAND_TERMINALS = ("foot",)
BLOCK = 4  # sixels are compared as the means of blocks of BLOCK x BLOCK pixels


def near(a, b, tolerance=TOLERANCE):
    return all(abs(a[c] - b[c]) <= tolerance for c in range(3))


def block_means(picture, left, top, width, height):
    """{(bx, by): (r, g, b)}: the mean colour of each whole BLOCK x BLOCK block of the area."""
    means = {}
    for by in range(height // BLOCK):
        sums = [[0, 0, 0] for _ in range(width // BLOCK)]
        for y in range(top + by * BLOCK, top + (by + 1) * BLOCK):
            start = (y * picture.width + left) * 3
            row = picture.rgb[start:start + (width // BLOCK) * BLOCK * 3]
            for i in range(0, len(row), 3):
                total = sums[i // (3 * BLOCK)]
                total[0] += row[i]
                total[1] += row[i + 1]
                total[2] += row[i + 2]
        for bx, total in enumerate(sums):
            means[(bx, by)] = tuple(c / (BLOCK * BLOCK) for c in total)
    return means


def dithered_differences(shot, want, place, check=None):
    """picture_differences for a dithered picture: block by block, each mean within the
    tolerance of the picture's (or passing check(got, wanted))."""
    left, top = place
    if left + want.width > shot.width or top + want.height > shot.height:
        return "the picture does not fit the screen at %s" % (place,)
    got = block_means(shot, left, top, want.width, want.height)
    wanted = block_means(want, 0, 0, want.width, want.height)
    notes = []
    count = 0
    for key, colour in wanted.items():
        if not (check(got[key], colour) if check else near(got[key], colour)):
            count += 1
            if len(notes) < 5:
                notes.append("block (%d,%d) %s want %s" % (key[0] * BLOCK, key[1] * BLOCK,
                                                          tuple(round(c) for c in got[key]),
                                                          colour))
    return "%d blocks differ at %s: %s" % (count, place, "; ".join(notes)) if count else ""


def find_frame(shot):
    """(x, y) of the frame's top-left pixel on the screen: the first pixel of a run of frame
    colour as long as the picture's top edge. None when there is none."""
    for y in range(shot.height - 479):
        row = shot.rgb[y * shot.width * 3:(y + 1) * shot.width * 3]
        x = 0
        while x <= shot.width - 512:
            if near(tuple(row[x * 3:x * 3 + 3]), FRAME, 48):
                if all(near(tuple(row[(x + i) * 3:(x + i) * 3 + 3]), FRAME, 48)
                       for i in range(0, 512, 7)):
                    return x, y
            x += 1
    return None


def picture_differences(shot, want, place, check=None, dithered=False):
    """How the screenshot differs from want at place (the frame's top-left pixel, found when
    None); empty when each pixel is within the tolerance (or passes check(got, wanted)).
    A dithered picture is compared by blocks."""
    if place is None:
        place = find_frame(shot)
    if place is None:
        return "no picture frame on the screen"
    if dithered:
        return dithered_differences(shot, want, place, check)
    left, top = place
    count = 0
    notes = []
    for y in range(want.height):
        for x in range(want.width):
            got = shot.at(left + x, top + y)
            wanted = want.at(x, y)
            if not (check(got, wanted) if check else near(got, wanted)):
                count += 1
                if len(notes) < 5:
                    notes.append("(%d,%d) %s want %s" % (x, y, got, wanted))
    return "%d pixels differ at %s: %s" % (count, place, "; ".join(notes)) if count else ""


def grey_of(got, wanted):
    """A pixel of the grey picture: its channels equal, within the palette's error."""
    return max(got) - min(got) <= TOLERANCE


def wait_for_picture(x, want, timeout, what, place=None, check=None, dithered=False):
    """Waits until the screen shows want; gives where."""
    last = [""]
    found = [place]

    def matches():
        shot = x.screenshot("root")
        if shot is None:
            last[0] = "no screenshot"
            return False
        at = place if place is not None else find_frame(shot)
        last[0] = picture_differences(shot, want, at, check, dithered)
        found[0] = at
        return last[0] == ""

    deadline = time.monotonic() + timeout
    while not matches():
        if time.monotonic() > deadline:
            runs.fail(what + ": " + last[0])
        time.sleep(0.5)
    return found[0]


def blank_at(shot, place, width, height):
    """Whether the area is one colour but for a few pixels (the cursor, a letter)."""
    left, top = place
    colours = {}
    for y in range(top, top + height):
        for x in range(left, left + width):
            colour = shot.at(x, y)
            colours[colour] = colours.get(colour, 0) + 1
    return max(colours.values()) >= 0.99 * width * height


def terminal_command(name, program, small=False):
    """The terminal running program (a list: the command and its arguments); small: a
    terminal too small for the board's screen (foot fills sway's output, made small for it)."""
    if name == "xterm":
        return ["xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256",
                "-geometry", ("80x24" if small else "120x50") + "+0+0", "-e"] + program
    if name == "mlterm":
        return ["mlterm", "--geometry", ("80x24" if small else "120x45") + "+0+0",
                "-e"] + program
    if name == "foot":
        return ["foot", "--window-size-chars=120x45"] + program
    width, height = (600, 400) if small else (1100, 900)
    return ["kitty", "--config", "NONE", "-o", "initial_window_width=%d" % width,
            "-o", "initial_window_height=%d" % height, "-o", "remember_window_size=no"] + program


SMALL_OUTPUT = (800, 450)  # sway's output for foot in a small terminal

RED, GREEN = (255, 0, 0), (0, 255, 0)


def banded_picture():
    """512 × 480: a red band at the top and a green one at the bottom, 40 rows each (colours
    that every palette has, so that they stay flat), a gradient between them."""
    picture = pictures.Picture(512, 480)
    for y in range(480):
        for x in range(512):
            colour = RED if y < 40 else GREEN if y >= 440 else (x // 2, y // 2, 255 - x // 2)
            picture.put(x, y, colour)
    return picture


def band_box(shot, colour):
    """(left, top, right, bottom) of the pixels of a colour on the screen, None without any."""
    xs, ys = [], []
    for y in range(shot.height):
        row = shot.rgb[y * shot.width * 3:(y + 1) * shot.width * 3]
        for x in range(0, shot.width):
            if near(tuple(row[x * 3:x * 3 + 3]), colour, 40):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def whole_but_smaller(shot, own_size=False):
    """How the screen fails to show the banded picture whole and shrunk with its aspect kept
    (both bands there, as wide as each other, narrower than the picture, the two from the top
    of the one to the bottom of the other in the picture's proportions), or at its own size;
    empty when it does."""
    if shot is None:
        return "no screenshot"
    red, green = band_box(shot, RED), band_box(shot, GREEN)
    if red is None or green is None:
        return "the red band %s, the green band %s" % (red, green)
    width = red[2] - red[0] + 1
    if abs(width - (green[2] - green[0] + 1)) > 2 or abs(red[0] - green[0]) > 2:
        return "the bands differ: red %s, green %s" % (red, green)
    if (width != 512) if own_size else (width >= 512):
        return "the picture %d pixels wide on %dx%d" % (width, shot.width, shot.height)
    height = green[3] - red[1] + 1
    if abs(height * 512 / width - 480) > 480 * 0.04:
        return "the picture %d x %d, not of its aspect" % (width, height)
    return ""


def shrunk_to_fit(x, name, pictor, work):
    """A terminal too small for the board's screen: the picture is shrunk to fit, whole on the
    screen (a sixel image sent at its own size runs past the terminal's last line, which
    scrolls its top away or drops it), and Q ends the run."""
    pictures.write_targa(os.path.join(work, "banded.tga"), banded_picture())
    env = terminal_env(x, work, name + "-small")
    command = ("env -u DISPLAY -u WAYLAND_DISPLAY %s banded.tga > report; echo $? > status; "
               "exec sleep 600" % runs.shell_words(pictor))
    terminal = subprocess.Popen(terminal_command(name, ["sh", "-c", command], small=True),
                                cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    try:
        window = runs.wait_until(lambda: x.windows_of(terminal.pid), runs.START_WAIT,
                                 "the %s window" % name)[-1]
        runs.wait_for_no_differences(lambda: whole_but_smaller(x.screenshot("root")),
                                     runs.PICTURE_WAIT,
                                     "%s, too small a terminal: the whole picture" % name)
        if name in WAYLAND_TERMINALS:
            # The terminal resized with sway's output: large enough, then small again.
            x.resize(1280, 1024)
            runs.wait_for_no_differences(
                lambda: whole_but_smaller(x.screenshot("root"), own_size=True),
                runs.PICTURE_WAIT, "%s, resized larger: the picture at its own size" % name)
            x.resize(*SMALL_OUTPUT)
            runs.wait_for_no_differences(lambda: whole_but_smaller(x.screenshot("root")),
                                         runs.PICTURE_WAIT,
                                         "%s, resized smaller again: the whole picture" % name)
        x.keys(window, "q")
        runs.wait_until(lambda: os.path.exists(os.path.join(work, "status")), runs.PICTURE_WAIT,
                        "%s: the end of the run after Q" % name)
    finally:
        terminal.kill()
        terminal.wait()


def terminal_env(x, work, name):
    env = dict(x.env)
    for name_of in ("PICTOR_GRAPHICS", "TERM_PROGRAM", "KITTY_WINDOW_ID", "COLORTERM", "TMUX",
                    "TERM"):
        env.pop(name_of, None)
    home = os.path.join(work, "home-" + name)
    os.makedirs(home, exist_ok=True)
    env.update({"HOME": home, "XDG_CONFIG_HOME": home, "XDG_CACHE_HOME": home,
                "XDG_RUNTIME_DIR": home, "LIBGL_ALWAYS_SOFTWARE": "1", "LC_ALL": "C.UTF-8"})
    return env


def run_in(x, name, pictor, work):
    for left in ("before", "after", "status"):
        if os.path.exists(os.path.join(work, left)):
            os.remove(os.path.join(work, left))
    # The program sees no display (so no window of its own) and nothing that names the
    # graphics: the terminal says itself what it is.
    command = ("stty -g > before; env -u DISPLAY -u WAYLAND_DISPLAY %s detail.tga > report; "
               "echo $? > status; stty -g > after; exec sleep 600" % runs.shell_words(pictor))
    env = terminal_env(x, work, name)
    terminal = subprocess.Popen(terminal_command(name, ["sh", "-c", command]), cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        picture = detail_picture()
        window = runs.wait_until(lambda: x.windows_of(terminal.pid), runs.START_WAIT,
                                 "the %s window" % name)[-1]
        dithered = name in SIXEL_TERMINALS
        place = wait_for_picture(x, picture, runs.PICTURE_WAIT,
                                 "%s: the picture at pixel resolution" % name, dithered=dithered)
        x.keys(window, "c")
        wait_for_picture(x, picture, runs.PICTURE_WAIT, "%s: the picture grey after C" % name, place,
                         grey_of, dithered)
        x.keys(window, "q")
        runs.wait_until(lambda: runs.settings_written(os.path.join(work, "after")), runs.PICTURE_WAIT,
                     "%s: the end of the run after Q" % name)
        with open(os.path.join(work, "status")) as status:
            code = status.read().strip()
        if code != "0":
            runs.fail("%s: exit status %s after Q" % (name, code))
        with open(os.path.join(work, "before")) as before, \
                open(os.path.join(work, "after")) as after:
            if before.read() != after.read():
                runs.fail("%s: terminal settings not restored" % name)
        runs.wait_until(lambda: (lambda shot: shot is not None and blank_at(
            shot, place, picture.width, picture.height))(x.screenshot("root")), runs.PICTURE_WAIT,
            "%s: the picture gone from the screen after Q" % name, interval=0.3)
        with open(os.path.join(work, "report"), errors="replace") as report:
            if "512x480" not in report.read():
                runs.fail("%s: no report in standard output" % name)
    finally:
        terminal.kill()
        terminal.wait()


def run_in_tmux(x, pictor, work, passthrough):
    """kitty running tmux (its status line at the top, so that the pane stands a line down on
    kitty's screen): with allow-passthrough on, the picture at pixel resolution through tmux's
    passthrough, and after Q no image left; with it off, block characters in the pane."""
    for left in ("before", "after", "status"):
        if os.path.exists(os.path.join(work, left)):
            os.remove(os.path.join(work, left))
    env = terminal_env(x, work, "kitty-tmux")
    setting = "on" if passthrough else "off"
    with open(os.path.join(work, "tmux.conf"), "w") as conf:
        conf.write("set -g allow-passthrough %s\nset -g status-position top\n" % setting)
    socket = "pictor-e2e-%d" % os.getpid()
    command = ("stty -g > before; env -u DISPLAY -u WAYLAND_DISPLAY %s detail.tga > report; "
               "echo $? > status; stty -g > after; exec sleep 600" % shlex.quote(pictor))
    tmux = ["tmux", "-L", socket, "-f", os.path.join(work, "tmux.conf")]
    terminal = subprocess.Popen(terminal_command("kitty", tmux + ["new-session", command]),
                                cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    what = "kitty in tmux, allow-passthrough %s" % setting
    try:
        picture = detail_picture()
        window = runs.wait_until(lambda: x.windows_of(terminal.pid), runs.START_WAIT,
                                 "the kitty window")[-1]
        if passthrough:
            place = wait_for_picture(x, picture, runs.PICTURE_WAIT,
                                     what + ": the picture at pixel resolution")
        else:
            def blocks():
                text = subprocess.run(tmux + ["capture-pane", "-p"], env=env,
                                      capture_output=True, text=True).stdout
                return any(c in text for c in "\u2580\u2584\u2588\u258c\u2590")
            runs.wait_until(blocks, runs.PICTURE_WAIT, what + ": block characters in the pane")
            shot = x.screenshot("root")
            if shot is not None and find_frame(shot) is not None:
                runs.fail(what + ": a picture at pixel resolution")
        x.keys(window, "q")
        runs.wait_until(lambda: runs.settings_written(os.path.join(work, "after")), runs.PICTURE_WAIT,
                     what + ": the end of the run after Q")
        with open(os.path.join(work, "status")) as status:
            code = status.read().strip()
        if code != "0":
            runs.fail("%s: exit status %s after Q" % (what, code))
        if passthrough:
            runs.wait_until(lambda: (lambda shot: shot is not None and blank_at(
                shot, place, picture.width, picture.height))(x.screenshot("root")),
                runs.PICTURE_WAIT, what + ": the picture gone from the screen after Q",
                interval=0.3)
    finally:
        subprocess.run(tmux + ["kill-server"], env=env, capture_output=True)
        terminal.kill()
        terminal.wait()


def shell_command(work, env):
    """An interactive bash that writes the file shell-ready once it has read its rc file, and
    before each prompt the last command's exit status in status and the terminal's settings in
    after; the prompt is "$ "."""
    ready = os.path.join(work, "shell-ready")
    if os.path.exists(ready):
        os.remove(ready)
    rc = os.path.join(env["HOME"], "bashrc")
    with open(rc, "w") as out:
        out.write("PS1='$ '\nPROMPT_COMMAND='echo $? > status; stty -g > after'\n: > %s\n" %
                  shlex.quote(ready))
    return ["bash", "--noprofile", "--rcfile", rc, "-i"], ready


def type_run(x, window, work, before, pictor):
    """Types a command that runs before and then the viewer on detail.tga, its report in the file
    report. The words typed need no Shift (xdotool on a loaded machine can press it late, or
    leave it pressed): the lines go in a script, which ends in the viewer (exec), so that the
    job is the viewer alone, as when a user types its name. (A script that waited for it would
    stop at once on Ctrl-Z: the shell would take the terminal back before the viewer had left
    its alternate screen or kept the keys typed before the stop.)"""
    with open(os.path.join(work, "run"), "w") as script:
        script.write("%sexec env -u DISPLAY -u WAYLAND_DISPLAY %s detail.tga > report\n" %
                     (before, runs.shell_words(pictor)))
    x.type(window, "sh run\n")


def image_data(text):
    """An image's data written out in the terminal's text: the marks that begin an image in a
    graphics protocol. (A run of letters and digits is no sign: a path the shell echoes can hold
    a folder named by 40 hex digits.)"""
    return panes.image_marks(text)


def stop_in_mid_frame(x, name, pictor, work):
    """The terminal with job control: R (a new frame on its way) and at once Ctrl-Z, three times
    in a row. Each stop leaves the shell's screen without the picture and, in kitty, without its
    data written out as text (kitty's remote control reads the screen's and the scrollback's
    text), and each fg brings the whole picture back; after Q the screen is as clean."""
    for left in ("before", "after", "status"):
        if os.path.exists(os.path.join(work, left)):
            os.remove(os.path.join(work, left))
    env = terminal_env(x, work, name + "-jobs")
    env["PS1"] = "$ "
    socket = os.path.join(env["HOME"], "control")
    if os.path.exists(socket):
        os.remove(socket)
    control = "unix:" + socket
    shell, ready = shell_command(work, env)
    command = terminal_command(name, shell)
    if name == "kitty":
        command[1:1] = ["-o", "allow_remote_control=yes", "--listen-on", control]
    terminal = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def screen_text():
        """The terminal's text, where it can be read; "" where it cannot."""
        if name != "kitty":
            return ""
        got = subprocess.run(["kitty", "@", "--to", control, "get-text", "--extent", "all"],
                             env=env, capture_output=True, text=True)
        return got.stdout if got.returncode == 0 else None

    def shell_screen(stops):
        if name == "kitty":
            return (screen_text() or "").count("Stopped") == stops
        shot = x.screenshot("root")
        return shot is not None and find_frame(shot) is None

    try:
        window = runs.wait_until(lambda: x.windows_of(terminal.pid), runs.START_WAIT,
                                 "the %s window" % name)[-1]
        runs.wait_until(lambda: os.path.exists(ready), runs.START_WAIT, "the shell in %s" % name)
        type_run(x, window, work, "stty -g > before; ", pictor)
        picture = detail_picture()
        dithered = name in SIXEL_TERMINALS
        place = wait_for_picture(x, picture, runs.PICTURE_WAIT,
                                 "%s: the picture before the stops" % name, dithered=dithered)
        shown = picture
        for turn in range(3):
            x.keys(window, "r", "ctrl+z")
            shown = shown.mapped(lambda r, g, b: (0, g, b)) if turn % 2 == 0 else picture
            deadline = time.monotonic() + runs.PICTURE_WAIT
            while not shell_screen(turn + 1):
                if time.monotonic() > deadline:
                    tail = (screen_text() or "").rstrip().splitlines()[-6:]
                    runs.fail("%s: the shell after Ctrl-Z %d; the screen ends %r" %
                              (name, turn + 1, tail))
                time.sleep(0.3)
            runs.wait_until(lambda: (lambda shot: shot is not None and find_frame(shot) is None)(
                x.screenshot("root")), runs.PICTURE_WAIT,
                "%s: the picture gone from the shell's screen after Ctrl-Z %d" %
                (name, turn + 1), interval=0.3)
            if image_data(screen_text()):
                runs.fail("kitty: image data on the shell's screen after Ctrl-Z %d: %r" %
                       (turn + 1, image_data(screen_text())[0][:80]))
            x.type(window, "fg\n")
            wait_for_picture(x, shown, runs.PICTURE_WAIT, "%s: the whole picture after fg %d" %
                             (name, turn + 1), place, dithered=dithered)
        # The prompts after the stops wrote status and after; the one after Q writes them again.
        for left in ("after", "status"):
            if os.path.exists(os.path.join(work, left)):
                os.remove(os.path.join(work, left))
        x.keys(window, "q")
        runs.wait_until(lambda: runs.settings_written(os.path.join(work, "after")), runs.PICTURE_WAIT,
                     "%s: the end of the run after Q" % name)
        with open(os.path.join(work, "status")) as status:
            code = status.read().strip()
        if code != "0":
            runs.fail("%s: exit status %s after the stops and Q" % (name, code))
        with open(os.path.join(work, "before")) as before, \
                open(os.path.join(work, "after")) as after:
            if before.read() != after.read():
                runs.fail("%s: terminal settings not restored after the stops" % name)
        runs.wait_until(lambda: (lambda shot: shot is not None and find_frame(shot) is None)(
            x.screenshot("root")), runs.PICTURE_WAIT,
            "%s: the picture gone from the screen after the stops and Q" % name, interval=0.3)
        if image_data(screen_text()):
            runs.fail("kitty: image data on the screen after Q")
    finally:
        terminal.kill()
        terminal.wait()


STOPPED = 6  # seconds the viewer stays stopped


def back_at_once_after_fg(x, name, pictor, work):
    """Ctrl-Z in the middle of a frame (R, then at once Ctrl-Z), STOPPED seconds stopped, fg:
    the whole picture is back well within the time stopped, twice in a row. A pace that took
    the time stopped for a frame's cost would hold the next frame back for at least as long."""
    env = terminal_env(x, work, name + "-fg")
    shell, ready = shell_command(work, env)
    terminal = subprocess.Popen(terminal_command(name, shell), cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = runs.wait_until(lambda: x.windows_of(terminal.pid), runs.START_WAIT,
                                 "the %s window" % name)[-1]
        runs.wait_until(lambda: os.path.exists(ready), runs.START_WAIT, "the shell in %s" % name)
        type_run(x, window, work, "", pictor)
        picture = detail_picture()
        dithered = name in SIXEL_TERMINALS
        place = wait_for_picture(x, picture, runs.PICTURE_WAIT,
                                 "%s: the picture before the stops" % name, dithered=dithered)
        shown = picture
        for turn in range(2):
            x.keys(window, "r", "ctrl+z")
            shown = shown.mapped(lambda r, g, b: (0, g, b)) if turn % 2 == 0 else picture
            runs.wait_until(lambda: (lambda shot: shot is not None and find_frame(shot) is None)(
                x.screenshot("root")), runs.PICTURE_WAIT,
                    "%s: the shell after Ctrl-Z %d" % (name, turn + 1),
                interval=0.3)
            time.sleep(STOPPED)
            x.type(window, "fg\n")
            typed = time.monotonic()
            while True:
                taken = time.monotonic()
                shot = x.screenshot("root")
                if shot is not None and picture_differences(shot, shown, place,
                                                            dithered=dithered) == "":
                    break
                if taken - typed > STOPPED * 3 / 4:
                    runs.fail("%s: the whole picture not back %.1f s after fg %d, stopped %d s" %
                           (name, taken - typed, turn + 1, STOPPED))
                time.sleep(0.1)
            print("%s: the whole picture back within %.2f s of fg %d" %
                  (name, taken - typed, turn + 1))
        x.keys(window, "q")
    finally:
        terminal.kill()
        terminal.wait()


SCENARIOS = {
    "run": run_in,
    "stops": stop_in_mid_frame,
    "fg": back_at_once_after_fg,
    "small": shrunk_to_fit,
    "tmux-on": lambda x, name, pictor, work: run_in_tmux(x, pictor, work, True),
    "tmux-off": lambda x, name, pictor, work: run_in_tmux(x, pictor, work, False),
}


def main():
    pictor = os.path.realpath(sys.argv[1])
    name, scenario = sys.argv[2], sys.argv[3]
    wayland = name in WAYLAND_TERMINALS
    tools = ("sway", "grim", "wtype") if wayland else ("Xvfb", "xdotool", "import")
    for tool in tools + (name,):
        if shutil.which(tool) is None:
            runs.skip(tool + " is not installed")
    if scenario.startswith("tmux") and shutil.which("tmux") is None:
        runs.skip("tmux is not installed")
    with runs.work_directory() as work:
        pictures.write_targa(os.path.join(work, "detail.tga"), detail_picture())
        size = SMALL_OUTPUT if wayland and scenario == "small" else (1280, 1024)
        x = (wayland_server.WaylandServer if wayland else xserver.XServer)(*size)
        try:
            SCENARIOS[scenario](x, name, pictor, work)
        finally:
            x.stop()
    print("%s, %s: ok" % (name, scenario))


if __name__ == "__main__":
    main()
