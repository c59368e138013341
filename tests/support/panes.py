"""A private tmux server with the colours of its cells, how a picture's cells should look, the
terminal put back after a run, and the marks of an image written out in a terminal's text."""

import os
import re
import shlex
import signal
import subprocess
import time

from runs import PICTURE_WAIT, child_pid, fail, need_tools, settings_written, wait_for_no_differences, wait_until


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
    wait_for_no_differences(lambda: cell_differences(tmux.cells(name), want), timeout, what)
