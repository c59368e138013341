"""The viewer on the terminal for real: pictor in tmux on a Targa picture. The cells' colours
against the board's screen scaled down, R and C, then Q: the terminal is back (main screen,
cursor shown, settings as before) and the report is readable. The first picture is sent once,
whole, when its drawing has stood. Idle, with the count complete,
the viewer sleeps: strace counts no more than a handful of calls in three seconds. A
PICTOR_GRAPHICS value that names no form (bogus, KITTY: the names are lower case) is said in one
line on standard error and the picture is shown as without it. A file that ends too soon stops
the first drawing with the run-time I/O error, and one more run is ended with SIGTERM in its
first drawing: both must leave the terminal restored all the same.

    terminal-pictor-test.py PICTOR
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import panes  # noqa: E402
import pictures  # noqa: E402
import runs  # noqa: E402


def main():
    pictor = sys.argv[1]
    with runs.work_directory() as work:
        scene = pictures.scene_picture()
        pictures.write_targa(os.path.join(work, "scene.tga"), scene)
        pictures.viewer_draws(pictor, work)
        tmux = panes.Tmux()
        try:
            view_and_quit(tmux, pictor, work, scene)
            os.remove(os.path.join(work, "after"))
            first_frame_whole(tmux, pictor, work)
            for value in ("bogus", "KITTY"):
                os.remove(os.path.join(work, "after"))
                wrong_setting(tmux, pictor, work, scene, value)
            os.remove(os.path.join(work, "after"))
            error_in_first_drawing(tmux, pictor, work)
            os.remove(os.path.join(work, "after"))
            term_in_first_drawing(tmux, pictor, work)
        finally:
            tmux.stop()
    print("terminal pictor: ok")


def view_and_quit(tmux, pictor, work, scene):
    tmux.start("view", 120, 50, panes.restore_shell(runs.shell_words(pictor) + " scene.tga"), work)
    tmux("set-option", "-g", "monitor-bell", "on")
    panes.wait_for_cells(tmux, "view", pictures.expected_cells(pictures.board_screen(scene), 120, 50), runs.PICTURE_WAIT,
                     "the picture on 120 x 50 cells")
    if tmux.pane("view", "alternate_on") != "1" or tmux.pane("view", "cursor_flag") != "0":
        runs.fail("the picture is not on the alternate screen with the cursor hidden")
    # The completed statistics ring the terminal's bell.
    runs.wait_until(lambda: tmux.pane("view", "window_bell_flag") == "1", runs.PICTURE_WAIT, "the bell")
    time.sleep(0.5)  # the second beep
    idle_sleeps(tmux, "view")
    tmux("send-keys", "-t", "view", "r")
    no_red = scene.mapped(lambda r, g, b: (0, g, b))
    panes.wait_for_cells(tmux, "view", pictures.expected_cells(pictures.board_screen(no_red), 120, 50),
                     runs.PICTURE_WAIT,
                     "the picture without red after R")
    tmux("send-keys", "-t", "view", "c")
    panes.wait_for_cells(tmux, "view", pictures.expected_cells(pictures.board_screen(scene), 120, 50), runs.PICTURE_WAIT,
                     "the picture in full colour again after C")
    tmux("send-keys", "-t", "view", "q")
    panes.check_restored(tmux, "view", work, 0, "after Q")
    text = tmux.text("view")
    if "scene.tga" not in text or "320x200" not in text:
        runs.fail("the report is not readable after Q: %r" % text)


def first_frame_whole(tmux, pictor, work):
    """The picture is first shown once its drawing has stood: one frame that writes each of its
    50 cell lines once, and nothing more until the count's bell."""
    os.mkfifo(os.path.join(work, "go"))
    tmux.start("first", 120, 50, panes.restore_shell("read go < go; " + runs.shell_words(pictor) +
                                                 " scene.tga"), work)
    tmux.record("first", os.path.join(work, "raw"))
    with open(os.path.join(work, "go"), "w") as go:
        go.write("go\n")
    runs.wait_until(lambda: b"\a" in raw_bytes(work), runs.PICTURE_WAIT, "the bell")
    tmux("send-keys", "-t", "first", "q")
    panes.check_restored(tmux, "first", work, 0, "after the first frame")
    os.remove(os.path.join(work, "go"))
    shown = raw_bytes(work)
    shown = shown[shown.find(b"\x1b[?1049h"):shown.find(b"\a")]
    lines = re.findall(rb"\x1b\[(\d+);\d+H", shown)
    if sorted(set(lines)) != sorted(lines) or len(lines) != 50:
        runs.fail("the first picture took %d line writes (%d lines) before the bell, want each of "
               "50 once" % (len(lines), len(set(lines))))


def raw_bytes(work):
    try:
        with open(os.path.join(work, "raw"), "rb") as raw:
            return raw.read()
    except OSError:
        return b""


def idle_sleeps(tmux, name):
    """The count complete and no key: the viewer waits in one blocking call, with no periodic
    wake-ups, as strace counts its calls over three seconds."""
    if shutil.which("strace") is None:
        print("strace is not installed: the idle view's calls are not counted")
        return
    pid = runs.child_pid(int(tmux.pane(name, "pane_pid")), "pictor")
    traced = subprocess.run(["timeout", "-s", "INT", "3", "strace", "-c", "-f", "-p", str(pid)],
                            capture_output=True, text=True)
    # Each row of the summary: % time, seconds, usecs/call, calls, [errors,] the call's name. A
    # thread asleep when strace attaches or detaches resumes its sleep by restart_syscall: the
    # tracer's doing, one for each of libchafa's idle workers, not a wake-up of the program's.
    calls = 0
    for line in traced.stderr.splitlines():
        fields = line.split()
        if (len(fields) >= 5 and fields[0].replace(".", "").isdigit() and
                fields[-1] not in ("total", "restart_syscall")):
            calls += int(fields[3])
    if "attached" not in traced.stderr or calls > 5:
        runs.fail("the idle view made %d calls in 3 s: %s" % (calls, traced.stderr[-1500:]))


def wrong_setting(tmux, pictor, work, scene, value):
    name = "setting-" + value
    tmux.start(name, 120, 50, panes.restore_shell("PICTOR_GRAPHICS=%s %s scene.tga 2> err" %
                                              (value, runs.shell_words(pictor))), work)
    panes.wait_for_cells(tmux, name, pictures.expected_cells(pictures.board_screen(scene), 120, 50), runs.PICTURE_WAIT,
                     "the picture with PICTOR_GRAPHICS=" + value)
    time.sleep(1)  # the count completes
    tmux("send-keys", "-t", name, "q")
    panes.check_restored(tmux, name, work, 0, "after Q with PICTOR_GRAPHICS=" + value)
    with open(os.path.join(work, "err")) as err:
        said = err.read()
    want = ("pictor: PICTOR_GRAPHICS=%s is not kitty, iterm2, sixels or symbols; choosing from "
            "the terminal\n" % value)
    if said != want:
        runs.fail("PICTOR_GRAPHICS=%s: standard error says %r" % (value, said))


def error_in_first_drawing(tmux, pictor, work):
    # A file that ends after half its rows: the drawing has begun on the terminal when the read
    # fails, and the error report must land on the main screen, readable.
    with open(os.path.join(work, "scene.tga"), "rb") as whole:
        data = whole.read()
    with open(os.path.join(work, "short.tga"), "wb") as short:
        short.write(data[:18 + 320 * 3 * 100])
    tmux.start("short", 120, 50, panes.restore_shell(runs.shell_words(pictor) + " short.tga 2>&1"), work)
    panes.check_restored(tmux, "short", work, 100, "after the run-time I/O error")
    text = tmux.text("short")
    if "run-time I/O error 100" not in text:
        runs.fail("the error report is not readable: %r" % text)


def term_in_first_drawing(tmux, pictor, work):
    # tmux stopped reads nothing, so the first frame, written at the first look at the keyboard
    # after the first drawn row, fills the terminal's buffer (48,000 cells): the viewer waits
    # inside that write, in its first drawing, with half a frame out, when SIGTERM comes.
    panes.term_while_writing(tmux, "term", work, runs.shell_words(pictor) + " scene.tga", "pictor",
                         "after SIGTERM in the drawing")


if __name__ == "__main__":
    main()
