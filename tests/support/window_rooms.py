"""The rooms that the picture's window meets on a user's desktop, for its tests: an X server with
a window manager (openbox, i3, GNOME's mutter, XFCE's xfwm4), monitors made with xrandr, where a
window and its frame stand, and the pictures whose scaling shows a fault: a one-pixel
checkerboard whose runs must all be equal, and one-pixel lines that must all show.
"""

import os
import subprocess
import time

import view_checks as v

RED = (255, 0, 0)
WHITE = (255, 255, 255)


def wait_for(check, timeout):
    """Calls check until it gives a true value or timeout seconds have passed: whether it did."""
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.2)
    return True


class Room:
    """An X server of width × height with a window manager (None: a bare server) and, given as
    (width, height, left, top) rectangles, the monitors that RANDR lists. Each is started as
    a user's desktop would be: the monitors first, then the window manager."""

    def __init__(self, width, height, manager, monitors=(), work=None):
        self.x = v.XServer(width, height)
        self.width, self.height = width, height
        self.manager = None
        self.monitors = list(monitors) or [(width, height, 0, 0)]
        try:
            for number, (w, h, left, top) in enumerate(monitors):
                got = self.x.run("xrandr", "--setmonitor", "pictor-%d" % number,
                                 "%d/300x%d/200+%d+%d" % (w, h, left, top), "none")
                if got.returncode != 0:
                    v.fail("xrandr --setmonitor: " + got.stderr)
            if monitors:
                listed = self.x.run("xrandr", "--listmonitors").stdout
                if "pictor-%d" % (len(monitors) - 1) not in listed:
                    v.fail("the monitors were not made: " + listed)
            if manager is not None:
                self.start_manager(manager, work)
        except BaseException:
            self.stop()
            raise

    def start_manager(self, manager, work):
        env = self.x.env
        if manager == "i3":
            config = os.path.join(work, "i3-config")
            with open(config, "w") as out:
                out.write("# A tiling layout of its own, nothing else.\n")
            command = ["i3", "-c", config]
        elif manager in ("mutter", "xfwm4"):
            # GNOME's window manager in its X11 form, XFCE's: each on a session bus of its own
            # (xfwm4 reads its settings through it).
            runtime = os.path.join(work, manager + "-runtime")
            os.makedirs(runtime, mode=0o700, exist_ok=True)
            env = dict(env, XDG_RUNTIME_DIR=runtime, HOME=runtime)
            command = ["dbus-run-session", "--", manager] + (
                ["--x11", "--replace"] if manager == "mutter" else [])
        else:
            command = [manager]
        self.manager = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The window manager runs once it has named its check window on the root.
        v.wait_until(lambda: "window id" in self.x.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout, v.START_WAIT,
            "%s to start" % manager)

    def stop(self):
        if self.manager is not None:
            self.manager.terminate()
            try:
                self.manager.wait(10)
            except subprocess.TimeoutExpired:
                self.manager.kill()
                self.manager.wait()
        self.x.stop()

    def cardinals(self, window, name):
        """A window's CARDINAL property as numbers; empty when it is not set."""
        got = self.x.run("xprop", "-id", window, "-f", name, "32c", " = $0+", name).stdout
        if "=" not in got:
            return []
        return [int(number) for number in got.split("=", 1)[1].replace(",", " ").split()]

    def placed(self, window):
        """(left, top, width, height) of the window itself on the screen."""
        got = self.x.run("xwininfo", "-id", window).stdout
        fields = {}
        for line in got.splitlines():
            if ":" in line:
                key, value = line.strip().split(":", 1)
                fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def framed(self, window):
        """(left, top, right, bottom) of the window with the window manager's frame."""
        left, top, width, height = self.placed(window)
        sides = self.cardinals(window, "_NET_FRAME_EXTENTS") or [0, 0, 0, 0]
        return (left - sides[0], top - sides[2], left + width + sides[1],
                top + height + sides[3])

    def on_one_monitor(self, window, what):
        """Fails unless the window with its frame lies wholly on one monitor (and so on the
        screen)."""
        left, top, right, bottom = self.framed(window)
        for w, h, x, y in self.monitors:
            if x <= left and y <= top and right <= x + w and bottom <= y + h:
                return
        v.fail("%s: the framed window %s is on no one monitor of %s"
               % (what, (left, top, right, bottom), self.monitors))


def checkerboard(width, height):
    """A one-pixel checkerboard of red and white."""
    picture = v.Picture(width, height)
    for y in range(height):
        for x in range(width):
            picture.put(x, y, RED if (x + y) % 2 else WHITE)
    return picture


def lines(width, height, every=4):
    """One-pixel white lines on black: every fourth row and column."""
    picture = v.Picture(width, height)
    for y in range(height):
        for x in range(width):
            if y % every == 2 or x % every == 1:
                picture.put(x, y, WHITE)
    return picture


def runs(colours):
    """The lengths of the runs of equal colours, the black at either end left out."""
    colours = list(colours)
    while colours and colours[0] == (0, 0, 0):
        colours.pop(0)
    while colours and colours[-1] == (0, 0, 0):
        colours.pop()
    lengths = []
    for at, colour in enumerate(colours):
        if at > 0 and colour == colours[at - 1]:
            lengths[-1] += 1
        else:
            lengths.append(1)
    return lengths


def checkerboard_runs(shot):
    """The runs down the middle column and across the middle row of a screenshot of the
    checkerboard: (down, across)."""
    down = runs(shot.at(shot.width // 2, y) for y in range(shot.height))
    across = runs(shot.at(x, shot.height // 2) for x in range(shot.width))
    return down, across


def whole_factor(shot, rows, columns):
    """The factor at which a screenshot shows the checkerboard of rows × columns, or a text of
    what is wrong: every run of one length, as many runs as the picture has pixels."""
    down, across = checkerboard_runs(shot)
    if len(set(down + across)) == 1 and len(down) == rows and len(across) == columns:
        return down[0]
    return "runs down %s, across %s" % (sorted(set(down)), sorted(set(across)))


def lit_runs(values, threshold=64):
    """How many runs of lit values (at least threshold) a line of grey values has."""
    count, lit = 0, False
    for value in values:
        if value >= threshold and not lit:
            count += 1
        lit = value >= threshold
    return count


def lines_shown(shot):
    """(rows, columns): the most lines of the picture that any one column (row) of a screenshot
    crosses. A column between the picture's white columns crosses every white row that shows."""
    def grey(x, y):
        return min(shot.at(x, y))
    rows = max(lit_runs(grey(x, y) for y in range(shot.height)) for x in range(shot.width))
    columns = max(lit_runs(grey(x, y) for x in range(shot.width)) for y in range(shot.height))
    return rows, columns
