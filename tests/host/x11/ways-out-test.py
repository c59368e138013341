"""Every way out of the window ends the run: on the picture and on the PC's text screen that
follows it (PICTOR_CONSOLE=window, started as the desktop starts it: no terminal, standard input
on /dev/null), a key, the window's closing (a window manager's close request), another client
destroying it, xkill, the X server's end and a signal each end the run with the status the
manual page gives (0 after the report, the signal's own for a signal), no window and no process
of the run left.

    ways-out-test.py PICTOR CLOSE-WINDOW
"""

import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402
import tones  # noqa: E402
import xserver  # noqa: E402

# (the text screen asked for, what is done on the picture, then on the text screen, the status)
CASES = [
    (False, "close", None, 0),
    (False, "destroy", None, 0),
    (False, "xkill", None, 0),
    (False, "server", None, 0),
    (False, "signal", None, -signal.SIGTERM),
    (True, "close", "close", 0),
    (True, "close", "key", 0),
    (True, "destroy", None, 0),
    (True, "xkill", None, 0),
    (True, "server", None, 0),
    (True, "signal", None, -signal.SIGTERM),
    (True, "key", "key", 0),
    (True, "key", "close", 0),
    (True, "key", "destroy", 0),
    (True, "key", "xkill", 0),
    (True, "key", "server", 0),
    (True, "key", "signal", -signal.SIGTERM),
]


def session_left(session):
    """The processes still in the run's session."""
    left = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) == session and fields[0] != "Z":
                left.append(int(entry))
    return left


def act(x, program, window, how, close_window):
    if how == "key":
        x.keys(window, "q")
    elif how == "close":
        subprocess.run([close_window, window], env=x.env, check=True)
    elif how == "destroy":
        subprocess.run(["xdotool", "windowclose", window], env=x.env, check=True)
    elif how == "xkill":
        subprocess.run(["xkill", "-id", window], env=x.env, check=True, capture_output=True)
    elif how == "server":
        x.stop()
    else:
        program.send_signal(signal.SIGTERM)


def one_run(pictor, close_window, work, text_screen, on_picture, on_screen, code):
    what = "%s on the picture%s%s" % (on_picture, ", then %s on the text screen" % on_screen
                                      if on_screen else "",
                                      "" if text_screen else " (no text screen)")
    x = xserver.XServer(1280, 1024)
    stopped = False
    try:
        env = dict(x.env)
        env.pop("PICTOR_CONSOLE", None)
        if text_screen:
            env["PICTOR_CONSOLE"] = "window"
        sound = os.path.join(work, "tone-%d.raw" % len(os.listdir(work)))
        program = subprocess.Popen([pictor, "scene.tga"], env=tones.disk_audio(env, sound), cwd=work,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        with runs.Killed(program):
            window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                                  "the window (%s)" % what)[0]
            # After the beeps the statistics are complete: the report follows at the end.
            runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT,
                         "the beeps (%s)" % what)
            picture_size = x.window_size(window)
            act(x, program, window, on_picture, close_window)
            stopped = on_picture == "server"
            if on_screen is not None:
                runs.wait_until(lambda: x.window_size(window) not in (picture_size, (0, 0)),
                             runs.PICTURE_WAIT,
                             "the text screen (%s)" % what)
                if program.poll() is not None:
                    runs.fail("%s: the run ended (%d) on the text screen before the %s" %
                           (what, program.returncode, on_screen))
                act(x, program, window, on_screen, close_window)
                stopped = on_screen == "server"
            try:
                got = program.wait(20)
            except subprocess.TimeoutExpired:
                runs.fail("%s: the run did not end" % what)
        if got != code:
            runs.fail("%s: exit status %d, want %d" % (what, got, code))
        if not stopped and x.windows("^Pictor"):
            runs.fail("%s: a window is still open" % what)
        runs.wait_until(lambda: not session_left(program.pid), 5,
                     "the run's processes to go (%s)" % what)
    finally:
        if not stopped:
            x.stop()
    print("%s: %d" % (what, code))


def main():
    pictor, close_window = map(os.path.abspath, sys.argv[1:3])
    if shutil.which("xkill") is None:
        runs.skip("xkill is not installed (x11-utils)")
    with runs.work_directory() as work:
        pictures.write_targa(os.path.join(work, "scene.tga"), pictures.scene_picture())
        for text_screen, on_picture, on_screen, code in CASES:
            one_run(pictor, close_window, work, text_screen, on_picture, on_screen, code)
    print("ways out: ok")


if __name__ == "__main__":
    main()
