"""A stop that takes the key a poll has just found: the viewer on a terminal of its own (a pty),
run by a small job-control shell; R is typed, and the poll that finds it raises SIGTSTP before
it returns (the preload STOP_AT_KEY), as Ctrl-Z right after a key does when the viewer is slow
to run. The stop's handler keeps the R for after the continue, so after fg the picture must
come back with red hidden; a read that waited for the R the poll had seen would hold the viewer
with nothing shown.

    terminal-stop-test.py PICTOR STOP_AT_KEY
"""

import os
import pty
import select
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402

COLOUR = (200, 100, 50)
STOPPED = 0.5  # seconds the viewer stays stopped


def job_shell(pictor, env):
    """In the pty's session: runs the viewer as a job of its own in the foreground, and at
    each stop takes the terminal back, waits STOPPED seconds and continues it in the
    foreground, as fg does; writes the stops' count in the file stops. Never returns."""
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execve(pictor, [pictor, "flat.tga"], env)
    os.setpgid(child, child)
    os.tcsetpgrp(0, child)
    stops = 0
    while True:
        _, status = os.waitpid(child, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            os._exit(os.waitstatus_to_exitcode(status) & 0xFF)
        os.tcsetpgrp(0, os.getpgrp())
        stops += 1
        with open("stops", "w") as out:
            out.write("%d\n" % stops)
        time.sleep(STOPPED)
        os.tcsetpgrp(0, child)
        os.killpg(child, signal.SIGCONT)


def main():
    pictor, preload = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    with runs.work_directory() as work:
        os.chdir(work)
        picture = pictures.Picture(64, 48)
        for y in range(48):
            for x in range(64):
                picture.put(x, y, COLOUR)
        pictures.write_targa("flat.tga", picture)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "TERM_PROGRAM",
                            "KITTY_WINDOW_ID", "LD_PRELOAD")}
        armed = os.path.join(work, "armed")
        env.update({"TERM": "xterm-256color", "COLORTERM": "truecolor", "PICTOR_GRAPHICS": "symbols",
                    "STOP_AT_KEY": armed, "LD_PRELOAD": runs.preload_path(preload, work),
                    "LC_ALL": "C.UTF-8"})
        # The sanitizer build's runtime would refuse to run behind a preload of its own.
        options = env.get("ASAN_OPTIONS", "")
        env["ASAN_OPTIONS"] = (options + ":" if options else "") + "verify_asan_link_order=0"
        shell, master = pty.fork()
        if shell == 0:
            try:
                job_shell(pictor, env)
            finally:
                os._exit(127)
        got = bytearray()

        def take(seconds):
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                ready, _, _ = select.select([master], [], [], 0.05)
                if ready:
                    try:
                        got.extend(os.read(master, 65536))
                    except OSError:
                        return

        def wait_for(text, start, what):
            deadline = time.monotonic() + runs.PICTURE_WAIT
            while text not in got[start:]:
                if time.monotonic() > deadline:
                    runs.fail(what + "; the output ends %r" % bytes(got[-200:]))
                take(0.1)

        try:
            shown = b"2;%d;%d;%dm" % COLOUR
            wait_for(shown, 0, "the picture")
            take(0.5)  # the statistics scan over, the viewer waits for a key
            with open(armed, "w"):
                pass
            os.write(master, b"r")
            runs.wait_until(lambda: take(0.05) or os.path.exists("stops"), runs.PICTURE_WAIT,
                            "the stop at the poll that found R")
            at = len(got)
            wait_for(b"2;0;%d;%dm" % COLOUR[1:], at,
                     "the picture with red hidden after the continue")
            os.write(master, b"q")
            deadline = time.monotonic() + runs.PICTURE_WAIT
            while True:
                take(0.1)
                done, status = os.waitpid(shell, os.WNOHANG)
                if done:
                    break
                if time.monotonic() > deadline:
                    runs.fail("no end after Q")
            if os.waitstatus_to_exitcode(status) != 0:
                runs.fail("exit status %d after Q" % os.waitstatus_to_exitcode(status))
        finally:
            try:
                os.kill(shell, signal.SIGKILL)
            except OSError:
                pass
            os.close(master)
    print("the key a poll found, kept by the stop: ok")


if __name__ == "__main__":
    main()
