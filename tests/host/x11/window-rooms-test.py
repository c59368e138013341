"""The viewer's window in the rooms of users' desktops, on Xvfb: under openbox, whose frame the
window must learn before it chooses its size, on 2560 x 1440 and on 1280 x 1024 (the board's
picture and the 640 x 480 mode), and under GNOME's mutter and XFCE's xfwm4 on 1280 x 990: a
one-pixel checkerboard stands at a whole factor (every run of one length) and the whole frame
is on the screen. On two monitors, stacked or side by side,
the window lies on one. A window that another client shrinks to 450 x 422 shows every line of
the picture. Under i3 the tile's size is not taken for the user's: the checkerboard stands at
the whole factor that fits the tile, letterboxed, and so under sway (through its X server),
which gives the tile only after mapping the window. The window carries the package's icon at
16, 32 and 48 pixels. The text screen that the window becomes at the return to text mode
grows on the monitor the picture was on.

    window-rooms-test.py PICTOR
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import view_checks as v  # noqa: E402
import wayland  # noqa: E402
import window_rooms as rooms  # noqa: E402


def main():
    pictor = sys.argv[1]
    v.want_tools("Xvfb", "xdotool", "import", "xprop", "xwininfo", "xrandr")
    v.need_tools("openbox", "i3", "mutter", "xfwm4", "dbus-run-session")
    with v.work_directory() as work:
        v.write_targa(os.path.join(work, "board.tga"), rooms.checkerboard(320, 200))
        v.write_targa16(os.path.join(work, "mode.tga"), rooms.checkerboard(320, 200))
        v.write_targa(os.path.join(work, "lines.tga"), rooms.lines(320, 200))
        v.write_targa(os.path.join(work, "scene.tga"), v.scene_picture())
        v.viewer_draws(pictor, work)
        # (screen, monitors, the picture, the factor it must stand at)
        cases = [
            ((2560, 1440), (), "board.tga", 2),  # 3x with the frame would not fit
            ((1280, 1024), (), "board.tga", 2),
            ((1280, 1024), (), "mode.tga", 1),  # 640 x 480 twice, framed, is too wide
            ((1920, 2160), ((1920, 1080, 0, 0), (1920, 1080, 0, 1080)), "board.tga", 2),
            ((3840, 1080), ((1920, 1080, 0, 0), (1920, 1080, 1920, 0)), "board.tga", 2),
        ]
        for (width, height), monitors, name, factor in cases:
            room = rooms.Room(width, height, "openbox", monitors, work)
            try:
                framed_at_a_whole_factor(room, pictor, work, name, factor,
                                         "openbox on %dx%d%s, %s" % (
                                             width, height,
                                             " with monitors %s" % (monitors,) if monitors else "",
                                             name))
            finally:
                room.stop()
        # GNOME's and XFCE's window managers: twice the board's screen (960 rows) would fit 990
        # but for their frames (a title bar of 37 pixels; 29 and 5 of border): at once, the
        # whole framed window on the screen.
        for manager in ("mutter", "xfwm4"):
            room = rooms.Room(1280, 990, manager, (), work)
            try:
                framed_at_a_whole_factor(room, pictor, work, "board.tga", 1,
                                         "%s on 1280x990" % manager)
            finally:
                room.stop()
        room = rooms.Room(3840, 1080, "openbox", ((1920, 1080, 0, 0), (1920, 1080, 1920, 0)),
                          work)
        try:
            text_screen_on_its_monitor(room, pictor, work)
        finally:
            room.stop()
        room = rooms.Room(1280, 1024, "openbox")
        try:
            shrunk_by_another_client(room, pictor, work)
        finally:
            room.stop()
        room = rooms.Room(1280, 1024, "i3", (), work)
        try:
            tiled(room, pictor, work)
        finally:
            room.stop()
        if v.have_tools("sway", "Xwayland", "grim", "wtype"):
            tiled_by_sway(pictor, work)
        else:
            print("sway or Xwayland is not installed: the window on Wayland is not tried")
    print("window rooms: ok")


def start(room, pictor, work, name):
    program = subprocess.Popen([pictor, name],
                               env=v.disk_audio(room.x.env, os.path.join(work, "tone.raw")),
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, cwd=work)
    window = v.wait_until(lambda: room.x.windows("^Pictor - %s$" % name), v.PICTURE_WAIT,
                          "the window of %s" % name)[0]
    return program, window


def shows_factor(room, window, rows, columns, factor, what):
    """Waits until the window shows the checkerboard at factor."""
    last = ["no screenshot"]

    def right():
        shot = room.x.screenshot(window)
        last[0] = rooms.whole_factor(shot, rows, columns) if shot else "no screenshot"
        return last[0] == factor

    if not rooms.wait_for(right, v.PICTURE_WAIT):
        v.fail("%s: the checkerboard is not at %dx: %s" % (what, factor, last[0]))


def framed_at_a_whole_factor(room, pictor, work, name, factor, what):
    program, window = start(room, pictor, work, name)
    with v.Killed(program):
        shows_factor(room, window, 200, 320, factor, what)
        room.on_one_monitor(window, what)
        if len(room.monitors) == 1:
            icon = room.cardinals(window, "_NET_WM_ICON")
            sizes, at = [], 0
            while at + 1 < len(icon):
                sizes.append((icon[at], icon[at + 1]))
                at += 2 + icon[at] * icon[at + 1]
            if sizes != [(16, 16), (32, 32), (48, 48)] or at != len(icon):
                v.fail("%s: the window's icon has the sizes %s" % (what, sizes))
    program.kill()
    program.wait()


def text_screen_on_its_monitor(room, pictor, work):
    """The pointer on the right monitor: the picture's window there, then the report's text
    screen (720 x 400) twice its size in the same window, still on that monitor."""
    room.x.run("xdotool", "mousemove", "2200", "300")
    env = dict(room.x.env, PICTOR_CONSOLE="window")
    sound = os.path.join(work, "tone-text.raw")
    program = subprocess.Popen([pictor, "board.tga"], env=v.disk_audio(env, sound),
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, cwd=work)
    with v.Killed(program):
        window = v.wait_until(lambda: room.x.windows("^Pictor - board.tga$"), v.PICTURE_WAIT,
                              "the window of board.tga")[0]
        shows_factor(room, window, 200, 320, 2, "the picture on the right monitor")
        room.on_one_monitor(window, "the picture on the right monitor")
        if room.framed(window)[0] < 1920:
            v.fail("the picture's window %s is not on the monitor under the pointer"
                   % (room.framed(window),))
        v.wait_until(lambda: len(v.tone_bursts(sound)) >= 2, v.PICTURE_WAIT, "the two beeps")
        room.x.keys(window, "q")
        if not rooms.wait_for(lambda: room.x.window_size(window) == (1440, 800),
                              v.PICTURE_WAIT):
            v.fail("the text screen's window is %s, want 1440 x 800 (twice its size)"
                   % (room.x.window_size(window),))
        room.on_one_monitor(window, "the text screen")
        room.x.keys(window, "space")
        if program.wait(v.PICTURE_WAIT) != 0:
            v.fail("the text screen's run: exit status %d" % program.returncode)


def shrunk_by_another_client(room, pictor, work):
    """Another client makes the window 450 x 422: the picture fills it (the user's size), shrunk,
    and every white row and column of the lines picture still shows."""
    program, window = start(room, pictor, work, "lines.tga")
    with v.Killed(program):
        v.wait_until(lambda: room.x.window_size(window) == (1024, 960), v.PICTURE_WAIT,
                     "the window at twice the board's size")
        room.x.run("xdotool", "windowsize", window, "450", "422")
        v.wait_until(lambda: room.x.window_size(window) == (450, 422), v.PICTURE_WAIT,
                     "the window at 450 x 422")
        last = [None]

        def every_line():
            shot = room.x.screenshot(window)
            last[0] = rooms.lines_shown(shot) if shot else None
            return last[0] == (50, 80)

        if not rooms.wait_for(every_line, v.PICTURE_WAIT):
            v.fail("a 450 x 422 window shows %s of the picture's (50, 80) white rows and columns"
                   % (last[0],))
    program.kill()
    program.wait()


def tiled(room, pictor, work):
    """i3 gives the window its tile: the checkerboard at the largest whole factor that fits it."""
    program, window = start(room, pictor, work, "board.tga")
    with v.Killed(program):
        v.wait_until(lambda: room.x.window_size(window)[0] > 1200, v.PICTURE_WAIT,
                     "the window in i3's tile")
        width, height = room.x.window_size(window)
        factor = min(width // 512, height // 480)
        shows_factor(room, window, 200, 320, factor, "i3's tile of %dx%d" % (width, height))
    program.kill()
    program.wait()


def tiled_by_sway(pictor, work):
    """On Wayland, through sway's X server: sway gives the window its tile only after mapping
    it, and that size is sway's, not the user's: the checkerboard at the largest whole factor
    that fits the tile (the whole output, 1280 x 1024: twice). Run as the desktop runs it, at Q
    the window asks to become the text screen's size, which sway keeps as it is without a word:
    the text screen in the tile as it stands, nothing of the picture left beside it."""
    room = wayland.WaylandServer(1280, 1024, xwayland=True)
    try:
        env = v.disk_audio(dict(room.env, DISPLAY=room.x_display(), PICTOR_CONSOLE="window"),
                           os.path.join(work, "tone.raw"))
        program = subprocess.Popen([pictor, "board.tga"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
        with v.Killed(program):
            window = v.wait_until(lambda: room.windows_of(program.pid), v.PICTURE_WAIT,
                                  "the window on sway")[-1]
            last = [""]

            def at_twice():
                shot = room.screenshot("root")
                last[0] = rooms.whole_factor(shot, 200, 320) if shot else "no screenshot"
                return last[0] == 2

            if not rooms.wait_for(at_twice, v.PICTURE_WAIT):
                v.fail("sway's tile of 1280x1024: the checkerboard not at twice: %s" % (last[0],))
            room.keys(window, "q")

            def text_screen_alone():
                shot = room.screenshot("root")
                if shot is None:
                    return "no screenshot"
                colours = set(bytes(shot.rgb[i:i + 3]) for i in range(0, len(shot.rgb), 3))
                if bytes(rooms.RED) in colours:
                    return "the picture's red still on the screen"
                if bytes((170, 170, 170)) not in colours:
                    return "no text screen's grey"
                return ""

            v.wait_for_no_differences(text_screen_alone, v.PICTURE_WAIT,
                                      "sway's tile after Q: the text screen alone")
        program.kill()
        program.wait()
    finally:
        room.stop()


if __name__ == "__main__":
    main()
