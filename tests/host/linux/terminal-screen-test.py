"""The user's screen is kept, for real in tmux: what stood on the terminal before a fatal line,
before whole runs with the picture on the terminal, before a drawing ended by Esc and before a
run whose picture went to a window (Xvfb) is still on the visible screen afterwards, with the
programs' texts after it in order. Outside the alternate screen the programs write nothing but
their lines of text: no clearing, no cursor codes; a run that shows no terminal view writes no
escape byte at all. Every way out leaves the alternate screen.

    terminal-screen-test.py PICTOR MARLET SLOW_READS SAMPLES
"""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import panes  # noqa: E402
import runs  # noqa: E402
import xserver  # noqa: E402

ENTER_ALTERNATE = b"\x1b[?1049h"
LEAVE_ALTERNATE = b"\x1b[?1049l"


def main():
    pictor, marlet, slow_reads, samples = (os.path.realpath(a) for a in sys.argv[1:5])
    runs.need_tools("tmux")
    tmux = panes.Tmux()
    try:
        tmux("new-session", "-d", "-s", "keep", "sleep 600")
        with runs.work_directory() as work:
            runs_in_a_row(tmux, pictor, marlet, samples, work)
        with runs.work_directory() as work:
            esc_in_a_slow_drawing(tmux, pictor, slow_reads, samples, work)
        with runs.work_directory() as work:
            window_run(tmux, pictor, samples, work)
    finally:
        tmux.stop()
    print("terminal screen: ok")


def recorded_start(tmux, name, script, work, rows=40):
    """Runs script in a pane of its own whose every output byte is kept in work/raw; the pane
    stays afterwards. The script's lines are what the user's screen held before."""
    with open(os.path.join(work, "script"), "w") as out:
        out.write(script + "\necho \"exit $?\"; stty -g > after; exec sleep 600\n")
    os.mkfifo(os.path.join(work, "go"))
    tmux.start(name, 100, rows, "sh -c 'stty -g > before; read go < go; . ./script'", work)
    tmux.record(name, os.path.join(work, "raw"))
    with open(os.path.join(work, "go"), "w") as go:
        go.write("go\n")


def raw_output(work):
    with open(os.path.join(work, "raw"), "rb") as raw:
        return raw.read()


def main_screen_bytes(data):
    """What was written to the main screen: the bytes outside the alternate screen, and how many
    times the alternate screen was entered."""
    parts = []
    entered = 0
    while True:
        at = data.find(ENTER_ALTERNATE)
        if at < 0:
            parts.append(data)
            break
        parts.append(data[:at])
        entered += 1
        back = data.find(LEAVE_ALTERNATE, at)
        if back < 0:
            runs.fail("the alternate screen was never left: %r" % data[at:at + 200])
        data = data[back + len(LEAVE_ALTERNATE):]
    return b"".join(parts), entered


def check_main_screen(work, what, views):
    main_screen, entered = main_screen_bytes(raw_output(work))
    if entered != views:
        runs.fail("%s: the alternate screen was entered %d times, want %d" % (what, entered, views))
    # The way out of the alternate screen puts the colours back and shows the cursor first.
    main_screen = main_screen.replace(b"\x1b[0m\x1b[?25h", b"")
    codes = re.findall(rb"\x1b.{0,8}", main_screen)
    if codes:
        runs.fail("%s: escape codes on the main screen: %r" % (what, codes[:5]))


def in_order(text, lines, what):
    """Each of lines appears on the visible screen, each below the one before."""
    at = 0
    for line in lines:
        found = text.find(line, at)
        if found < 0:
            runs.fail("%s: %r is not on the screen after %r: %r" % (what, line, text[:at][-200:],
                                                                text))
        at = found + len(line)


def check_settings(work, what):
    runs.wait_until(lambda: runs.settings_written(os.path.join(work, "after")), 10, "stty " + what)
    with open(os.path.join(work, "before")) as before, open(os.path.join(work, "after")) as after:
        if before.read() != after.read():
            runs.fail("terminal settings not restored " + what)


def runs_in_a_row(tmux, pictor, marlet, samples, work):
    for name in ("scene.tga", "scene.raw", "scene.pic"):
        shutil.copy(os.path.join(samples, name), work)
    script = ("printf 'BEFORE-1\\nBEFORE-2\\n'\n"
              "%s nonexist.tga\n"
              "for f in scene.tga scene.raw scene.pic; do %s $f < /dev/null; done\n"
              "%s nonexist.tga\n"
              "echo AFTER" % tuple(runs.shell_words(p) for p in (pictor, pictor, marlet)))
    recorded_start(tmux, "row", script, work, rows=100)
    runs.wait_until(lambda: "exit 0" in tmux.text("row"), runs.PICTURE_WAIT * 3, "the runs' end")
    check_settings(work, "after the runs")
    text = tmux.text("row")
    report = ["Image statistics:", "Input file: %s", "Number of colors:", "color statistics"]
    want = ["BEFORE-1", "BEFORE-2", pictor + ": cannot open file \"nonexist.tga\""]
    for name in ("scene.tga", "scene.raw", "scene.pic"):
        want += [line % name if "%s" in line else line for line in report]
    want += [marlet + ": cannot open file \"nonexist.tga\"", "AFTER"]
    in_order(text, want, "fatal lines and three runs")
    if tmux.pane("row", "alternate_on") != "0" or tmux.pane("row", "cursor_flag") != "1":
        runs.fail("the runs left the alternate screen on or the cursor hidden")
    # Each whole run showed its picture on the alternate screen; the fatal lines showed none.
    check_main_screen(work, "fatal lines and three runs", 3)


def esc_in_a_slow_drawing(tmux, pictor, slow_reads, samples, work):
    shutil.copy(os.path.join(samples, "..", "bench", "pictures", "stats-scattered.tga"), work)
    script = ("printf 'BEFORE-1\\nBEFORE-2\\n'\n"
              "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=%s %s stats-scattered.tga\n"
              "echo \"status $?\"; echo AFTER" % (runs.shell_words(runs.preload_path(slow_reads, work)),
                                                    runs.shell_words(pictor)))
    recorded_start(tmux, "slow", script, work)
    runs.wait_until(lambda: tmux.pane("slow", "alternate_on") == "1", runs.PICTURE_WAIT,
                 "the slow drawing")
    tmux("send-keys", "-t", "slow", "Escape")
    runs.wait_until(lambda: "AFTER" in tmux.text("slow"), runs.PICTURE_WAIT, "the end after Esc")
    check_settings(work, "after Esc in a drawing")
    in_order(tmux.text("slow"), ["BEFORE-1", "BEFORE-2", "program aborted by user",
                                 "status 1", "AFTER"], "Esc in a slow drawing")
    if tmux.pane("slow", "alternate_on") != "0" or tmux.pane("slow", "cursor_flag") != "1":
        runs.fail("Esc in a drawing left the alternate screen on or the cursor hidden")
    check_main_screen(work, "Esc in a slow drawing", 1)


def window_run(tmux, pictor, samples, work):
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("Xvfb or xdotool is not installed: the window's run is not checked")
        return
    shutil.copy(os.path.join(samples, "scene.tga"), work)
    x = xserver.XServer(1280, 1024)
    try:
        script = ("printf 'BEFORE-1\\nBEFORE-2\\n'\n"
                  "env DISPLAY=%s ASAN_OPTIONS=%s %s scene.tga\n"
                  "echo \"status $?\"; echo AFTER" %
                  tuple(runs.shell_words(word)
                        for word in (x.env["DISPLAY"], x.env["ASAN_OPTIONS"], pictor)))
        recorded_start(tmux, "window", script, work)
        windows = runs.wait_until(lambda: x.windows("Pictor"), runs.PICTURE_WAIT, "the window")
        if tmux.pane("window", "alternate_on") != "0":
            runs.fail("a run in a window turned the terminal to the alternate screen")
        # Keys typed on the terminal count while the window is open.
        runs.wait_until(lambda: x.window_size(windows[-1])[0] > 0, 10, "the window's size")
        time.sleep(0.5)
        tmux("send-keys", "-t", "window", "q")
        runs.wait_until(lambda: "AFTER" in tmux.text("window"), runs.PICTURE_WAIT, "the end after Q")
    finally:
        x.stop()
    check_settings(work, "after a run in a window")
    in_order(tmux.text("window"), ["BEFORE-1", "BEFORE-2", "Image statistics:", "status",
                                   "AFTER"], "a run in a window")
    check_main_screen(work, "a run in a window", 0)


if __name__ == "__main__":
    main()
