"""The terminal view for real, on a picture of the test's own choosing: view-probe in tmux. The
cells' colours against the picture scaled down, keys, a new picture, a resize, and the terminal
put back after Esc, after SIGTERM in the middle of a row-by-row drawing, and after SIGTERM
while a frame is only half written.

    terminal-probe-test.py VIEW-PROBE
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import panes  # noqa: E402
import pictures  # noqa: E402
import runs  # noqa: E402


def main():
    probe = sys.argv[1]
    tmux = panes.Tmux()
    try:
        with runs.work_directory() as work:
            keys_and_resize(tmux, probe, work)
        with runs.work_directory() as work:
            term_while_drawing(tmux, probe, work)
        with runs.work_directory() as work:
            term_while_writing(tmux, probe, work)
    finally:
        tmux.stop()
    print("terminal probe: ok")


def keys_and_resize(tmux, probe, work):
    tmux.start("keys", 120, 50,
               panes.restore_shell(runs.shell_words(probe) + " scene.tga 512 480 keys"), work)
    panes.wait_for_cells(tmux, "keys", pictures.expected_cells(pictures.probe_picture(512, 480), 120, 50), 10,
                     "the picture on 120 x 50 cells")
    if tmux.pane("keys", "alternate_on") != "1" or tmux.pane("keys", "cursor_flag") != "0":
        runs.fail("the picture is not on the alternate screen with the cursor hidden")
    tmux("send-keys", "-t", "keys", "r", "Left", "F1", "n")
    panes.wait_for_cells(tmux, "keys", pictures.expected_cells(pictures.probe_picture(512, 480, True), 120, 50), 10,
                     "the new picture")
    tmux("resize-window", "-t", "keys", "-x", "80", "-y", "24")
    panes.wait_for_cells(tmux, "keys", pictures.expected_cells(pictures.probe_picture(512, 480, True), 80, 24), 10,
                     "the picture redrawn on 80 x 24 cells")
    tmux("send-keys", "-t", "keys", "Escape")
    panes.check_restored(tmux, "keys", work, 0, "after Esc")
    text = tmux.text("keys")
    if "probe done" not in text:
        runs.fail("the text after the picture is not readable: %r" % text)
    with open(os.path.join(work, "keys")) as keys:
        logged = keys.read().split()
    if logged != "72 00 4b 00 3b 6e 1b".split():
        runs.fail("keys %s" % logged)


def term_while_drawing(tmux, probe, work):
    # 480 rows, 20 ms each: the drawing lasts about ten seconds.
    tmux.start("drawing", 100, 40, panes.restore_shell(runs.shell_words(probe) +
                                                    " scene.tga 512 480 keys 20"), work)
    runs.wait_until(lambda: tmux.pane("drawing", "alternate_on") == "1", 10, "the picture")
    shell_pid = int(tmux.pane("drawing", "pane_pid"))
    pid = runs.wait_until(lambda: runs.child_pid(shell_pid, "view-probe"), 10, "the probe's process")
    time.sleep(1)
    os.kill(pid, signal.SIGTERM)
    panes.check_restored(tmux, "drawing", work, 128 + signal.SIGTERM, "after SIGTERM mid-drawing")


def term_while_writing(tmux, probe, work):
    # tmux stopped reads nothing, so the probe's first frame (48,000 cells) fills the
    # terminal's buffer and the probe waits inside its write, half a frame out.
    panes.term_while_writing(tmux, "writing", work, runs.shell_words(probe) + " scene.tga 512 480 keys 20",
                         "view-probe", "after SIGTERM mid-frame")


if __name__ == "__main__":
    main()
