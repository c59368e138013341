"""pictor inside GNU screen with no alternate screen (altscreen off, as Debian sets it up), in a
tmux pane whose cells the test reads: the picture comes in block characters, with no escape
code leaking as text, and after Q nothing of it remains: no block character, no coloured cell;
the line written before the run and the report stay.

    terminal-gnu-screen-test.py PICTOR
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import panes  # noqa: E402
import pictures  # noqa: E402
import runs  # noqa: E402

BLOCKS = "\u2580\u2584\u2588\u258c\u2590\u2596\u2597\u2598\u2599\u259a\u259b\u259c\u259d\u259e\u259f"


def main():
    pictor = os.path.realpath(sys.argv[1])
    runs.want_tools("screen")
    tmux = panes.Tmux()
    try:
        with runs.work_directory() as work:
            pictures.write_targa(os.path.join(work, "scene.tga"), pictures.scene_picture())
            screen_dir = os.path.join(work, "screens")
            os.mkdir(screen_dir, 0o700)
            with open(os.path.join(work, "screenrc"), "w") as rc:
                rc.write("altscreen off\nstartup_message off\nhardstatus off\n")
            inner = "echo the user\\'s line; %s scene.tga; echo \"exit $?\"; exec sleep 600" % (
                runs.shell_words(pictor))
            command = "env SCREENDIR=%s LC_ALL=C.UTF-8 screen -c screenrc -S pictor-%d sh -c %s" % (
                runs.shell_words(screen_dir), os.getpid(), runs.shell_words(inner))
            tmux.start("screen", 100, 60, command, work)
            runs.wait_until(lambda: any(c in tmux.text("screen") for c in BLOCKS), runs.PICTURE_WAIT,
                         "the picture in block characters inside screen")
            text = tmux.text("screen")
            if "\x1b" in text or "[?" in text or "_G" in text:
                runs.fail("escape codes shown as text inside screen: %r" % text[:300])
            # Q once the count has completed, so that the run ends with the whole report (a Q
            # before it ends the report early, with status 1); screen passes no bell on to tmux to
            # wait for, and the count of this small picture takes milliseconds.
            time.sleep(1)
            tmux("send-keys", "-t", "screen", "q")
            runs.wait_until(lambda: "exit " in tmux.text("screen"), runs.PICTURE_WAIT,
                         "the end of the run after Q")
            if "exit 0" not in tmux.text("screen"):
                runs.fail("the run after Q did not end with 0:\n%s" % tmux.text("screen"))
            text = tmux.text("screen")
            left = [c for c in text if c in BLOCKS]
            coloured = [cell for cell in tmux.cells("screen").values()
                        if cell[2] is not None or (cell[0] in BLOCKS)]
            if left or coloured:
                runs.fail("after Q the picture stays inside screen: %d block characters, %d "
                       "coloured cells:\n%s" % (len(left), len(coloured), text))
            if "the user's line" not in text or "Image size" not in text:
                runs.fail("the user's line or the report is gone:\n%s" % text)
    finally:
        tmux.stop()
    print("GNU screen: ok")


if __name__ == "__main__":
    main()
