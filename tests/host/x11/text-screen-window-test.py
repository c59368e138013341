"""The PC's text screen in the window, as the desktop entry starts the programs: its Exec line
run with no controlling terminal and the streams on /dev/null or in files. After Q the window
shows the report's text screen, and a key ends the run with 0; a failure before any picture (a
file that is not there, an unknown format, a read error) and the usage text open a window just
for their text screen, which a key or the window's closing ends with the run's own status; the
header tool's text the same. Each screen is compared pixel by pixel with what the host's pure
part draws of the text that a headless run writes. Without the setting a run from a pipe ends at
once after Q, and a wrong value is said in one line and ignored; so is a font that cannot be
read (where a mount namespace can hide it), and the window then closes at Q as without the
setting.

    text-screen-window-test.py PICTOR MARLET TEXT-SCREEN-SHOT CLOSE-WINDOW DESKTOP-ENTRY.in \
                               DESKTOP-OPEN.in

The entry and its command are the package's templates, written out as installed with the bin
folder of the test in the programs' place.
"""

import os
import re
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402
import tones  # noqa: E402
import xserver  # noqa: E402

FONT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz"


def main():
    pictor, marlet, shot, close_window, entry, opener = map(os.path.abspath, sys.argv[1:7])
    if not os.path.exists(FONT):
        runs.skip("no VGA console font (console-setup-linux)")
    with runs.work_directory() as work:
        scene = pictures.scene_picture()
        pictures.write_targa(os.path.join(work, "scene.tga"), scene)
        with open(os.path.join(work, "scene.tga"), "rb") as whole:
            start = whole.read(30)
        with open(os.path.join(work, "short.tga"), "wb") as short:
            short.write(start)
        with open(os.path.join(work, "notes.xyz"), "wb") as notes:
            notes.write(b"not a picture\n")
        # The entry's "pictor" is the built one, found on the path.
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        os.symlink(os.path.abspath(pictor), os.path.join(bin_dir, "pictor"))
        exec_line = desktop_exec(entry, opener, bin_dir, work)
        wrong_value(pictor, work)
        x = xserver.XServer(1280, 1024)
        try:
            env = dict(x.env, PATH=bin_dir + os.pathsep + x.env.get("PATH", ""))
            env.pop("PICTOR_CONSOLE", None)
            report_screen(x, env, exec_line, pictor, shot, work, scene)
            failure_screens(x, env, exec_line, pictor, marlet, shot, close_window, work)
            pipe_as_today(x, env, work)
            unreadable_font(x, env, exec_line, work)
        finally:
            x.stop()
        grown_on_the_screen(bin_dir, exec_line, pictor, shot, work, scene)
    print("text screen window: ok")


def desktop_exec(entry, opener, bin_dir, work):
    """The desktop entry's Exec line as a list of words, with %f where the file goes; its
    command, which must set PICTOR_CONSOLE=window, written out to run bin_dir's pictor."""
    libexec = os.path.join(work, "libexec")
    os.makedirs(os.path.join(libexec, "pictor"))
    with open(opener, encoding="utf-8") as template:
        script = template.read().replace("@CMAKE_INSTALL_FULL_BINDIR@", bin_dir)
    if not re.search(r"PICTOR_CONSOLE=window (\w+=\S+ )*exec ", script):
        runs.fail("desktop-open does not start pictor with PICTOR_CONSOLE=window")
    command = os.path.join(libexec, "pictor", "desktop-open")
    with open(command, "w", encoding="utf-8") as written:
        written.write(script)
    os.chmod(command, 0o755)
    with open(entry, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("Exec="):
                text = line[len("Exec="):].strip()
                text = text.replace("@CMAKE_INSTALL_FULL_LIBEXECDIR@", libexec)
                words = shlex.split(text)
                if "%f" not in words or words[0] != command:
                    runs.fail("desktop entry: Exec=%s" % text)
                return words
    runs.fail("desktop entry: no Exec line")


def launched(words, name):
    """The Exec line for one file, or for none as a launcher without a file expands it."""
    return [name if word == "%f" else word for word in words if word != "%f" or name]


def headless(program, arguments, work):
    """(stdout, stderr, exit code) of a run without a display or the setting, under a UTF-8
    locale: the texts the screen should hold."""
    env = {k: e for k, e in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "PICTOR_CONSOLE")}
    env["LC_ALL"] = "C.UTF-8"
    got = subprocess.run([program] + arguments, env=env, cwd=work, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=60)
    return got.stdout, got.stderr, got.returncode


def expected_screen(shot, text):
    got = subprocess.run([shot], input=text, capture_output=True, check=True)
    parts = got.stdout.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    return pictures.Picture(width, height, parts[4][:width * height * 3])


def launch(env, command, work, streams=None):
    """A start as from the desktop: a session of its own without a terminal, standard input on
    /dev/null, the other two on /dev/null or in the files out and err of work."""
    if streams is None:
        out = err = subprocess.DEVNULL
    else:
        out = open(os.path.join(work, "out"), "wb")
        err = open(os.path.join(work, "err"), "wb")
    program = subprocess.Popen(command, env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=out,
                               stderr=err, start_new_session=True)
    if streams is not None:
        out.close()
        err.close()
    return program


def read(work, name):
    with open(os.path.join(work, name), "rb") as stream:
        return stream.read()


def holds_until(x, program, window, want, how, closer, code, what):
    """The window shows want and stays until a key or its closing; then the run ends with
    code and the window is gone."""
    xserver.wait_for_screenshot(x, window, want, runs.PICTURE_WAIT, what)
    if x.window_size(window) != (want.width, want.height):
        runs.fail("%s: window size %s, want %dx%d" % (what, x.window_size(window), want.width,
                                                   want.height))
    if program.poll() is not None:
        runs.fail("%s: the run ended (%d) before a key" % (what, program.returncode))
    if how == "key":
        x.keys(window, "space")
    else:
        subprocess.run(closer + [window], env=x.env, check=True)
    try:
        got = program.wait(30)
    except subprocess.TimeoutExpired:
        runs.fail("%s: the run did not end after the %s" % (what, how))
    if got != code:
        runs.fail("%s: exit status %d, want %d" % (what, got, code))
    runs.wait_until(lambda: window not in x.windows("."), runs.PICTURE_WAIT,
                 "the window to go (%s)" % what)


def report_screen(x, env, exec_line, pictor, shot, work, scene):
    """After Q the window is the report's text screen; a key ends the run with 0."""
    report, errors, code = headless(pictor, ["scene.tga"], work)
    if code != 0 or errors or b"320x200" not in report:
        runs.fail("headless run: %d, %r, %r" % (code, report[-300:], errors))
    sound = os.path.join(work, "tone.raw")
    program = launch(tones.disk_audio(env, sound), launched(exec_line, "scene.tga"), work)
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                              "the window")[0]
        xserver.wait_for_screenshot(x, window, pictures.board_screen(scene).enlarged(2), runs.PICTURE_WAIT,
                              "the drawn picture at twice its size")
        # After the beeps the statistics are complete: the report is the headless one.
        runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT, "the two beeps")
        x.keys(window, "q")
        holds_until(x, program, window, expected_screen(shot, report), "key", None, 0,
                    "the report after Q")


def grown_on_the_screen(bin_dir, exec_line, pictor, shot, work, scene):
    """Without a window manager a window grows from its corner: on a 3840 x 2160 screen the
    picture (512 x 480 four times, centred at +896+120) becomes the text screen five times
    (3600 x 2000), which is moved so that the whole of it shows."""
    report, _, _ = headless(pictor, ["scene.tga"], work)
    x = xserver.XServer(3840, 2160)
    try:
        env = dict(x.env, PATH=bin_dir + os.pathsep + x.env.get("PATH", ""))
        env.pop("PICTOR_CONSOLE", None)
        sound = os.path.join(work, "tone-large.raw")
        program = launch(tones.disk_audio(env, sound), launched(exec_line, "scene.tga"), work)
        with runs.Killed(program):
            window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                                  "the window")[0]
            xserver.wait_for_screenshot(x, window, pictures.board_screen(scene).enlarged(4), runs.PICTURE_WAIT,
                                  "the drawn picture at four times its size")
            if place(x, window) != (896, 120, 2048, 1920):
                runs.fail("the picture's window at %s, want 2048x1920+896+120" %
                       (place(x, window),))
            runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT, "the two beeps")
            x.keys(window, "q")
            xserver.wait_for_screenshot(x, window, expected_screen(shot, report).enlarged(5),
                                  runs.PICTURE_WAIT,
                                  "the report five times its size")
            left, top, width, height = place(x, window)
            if (width, height) != (3600, 2000) or not (0 <= left and left + width <= 3840 and
                                                       0 <= top and top + height <= 2160):
                runs.fail("the text screen at %dx%d%+d%+d, not within the 3840 x 2160 screen" %
                       (width, height, left, top))
            x.keys(window, "space")
            if program.wait(30) != 0:
                runs.fail("the grown text screen: exit status %d" % program.returncode)
    finally:
        x.stop()


def place(x, window):
    """(left, top, width, height) of a window on the screen."""
    got = x.run("xdotool", "getwindowgeometry", "--shell", window)
    fields = dict(line.split("=", 1) for line in got.stdout.split() if "=" in line)
    return tuple(int(fields.get(name, -1)) for name in ("X", "Y", "WIDTH", "HEIGHT"))


def failure_screens(x, env, exec_line, pictor, marlet, shot, close_window, work):
    """Runs that show no picture: a window just for their text screen, the same text in the
    streams' files as the headless run writes."""
    cases = [
        # what, the command, the headless run's arguments, how it ends
        ("a file that is not there", launched(exec_line, "gone.tga"), pictor, ["gone.tga"],
         "^Pictor - gone.tga$", "key"),
        ("an unknown format", launched(exec_line, "notes.xyz"), pictor, ["notes.xyz"],
         "^Pictor - notes.xyz$", "close"),
        ("a read error", launched(exec_line, "short.tga"), pictor, ["short.tga"],
         "^Pictor - short.tga$", "key"),
        ("the usage text of a start without a file", launched(exec_line, ""), pictor, [],
         "^Pictor$", "key"),
        ("the header tool", ["env", "PICTOR_CONSOLE=window", marlet, "scene.tga"], marlet,
         ["scene.tga"], "^Marlet - scene.tga$", "key"),
    ]
    for what, command, program_path, arguments, title, how in cases:
        out, errors, code = headless(program_path, arguments, work)
        program = launch(env, command, work, streams="files")
        with runs.Killed(program):
            window = runs.wait_until(lambda: x.windows(title), runs.PICTURE_WAIT,
                                  "the window of " + what)[0]
            holds_until(x, program, window, expected_screen(shot, out + errors), how,
                        [close_window], code, what)
        # The streams get the texts as well (a file is not a terminal: as in the headless run).
        if read(work, "out") != out or read(work, "err") != errors:
            runs.fail("%s: streams %r, %r, want %r, %r" % (what, read(work, "out")[-300:],
                                                        read(work, "err"), out[-300:], errors))


def pipe_as_today(x, env, work):
    """The same program from a pipe without the setting: Q ends it at once, the report on
    standard output, no window left."""
    sound = os.path.join(work, "tone-pipe.raw")
    program = subprocess.Popen(["pictor", "scene.tga"], env=tones.disk_audio(env, sound), cwd=work,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                              "the window")[0]
        runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT,
                     "the two beeps from a pipe")
        x.keys(window, "q")
        try:
            report, errors = program.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            runs.fail("from a pipe: the run did not end after Q")
    if program.returncode != 0 or errors or b"Image statistics" not in report:
        runs.fail("from a pipe: %d, %r, %r" % (program.returncode, report[-300:], errors))
    if x.windows("^Pictor"):
        runs.fail("from a pipe: a window is still open after Q")


def unreadable_font(x, env, exec_line, work):
    """The font hidden behind an empty file, then behind a FIFO that nobody writes, in a mount
    namespace of the run's own: one line says so and the run is as without the setting, the
    window closing at Q; the FIFO holds nothing up."""
    empty = os.path.join(work, "empty-font")
    fifo = os.path.join(work, "fifo-font")
    open(empty, "wb").close()
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    for stand_in, reason in ((empty, "not a PSF font"), (fifo, "not a regular file")):
        hide = ["unshare", "--map-root-user", "--mount", "sh", "-c",
                'mount --bind "$0" "$1" && shift && exec "$@"', stand_in, FONT]
        if subprocess.run(hide + ["true"], capture_output=True).returncode != 0:
            print("no mount namespace here: the unreadable font is not tried")
            return
        sound = os.path.join(work, "tone-font-%s.raw" % os.path.basename(stand_in))
        program = launch(tones.disk_audio(env, sound), hide + launched(exec_line, "scene.tga"), work,
                         streams="files")
        with runs.Killed(program):
            window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                                  "the window")[0]
            runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2, runs.PICTURE_WAIT, "the two beeps")
            x.keys(window, "q")
            try:
                got = program.wait(20)
            except subprocess.TimeoutExpired:
                runs.fail("unreadable font (%s): the run did not end at Q" % reason)
        line = ("pictor: cannot read the text screen's font, %s: %s; no text screen\n" %
                (FONT, reason)).encode()
        if got != 0 or read(work, "err") != line or b"Image statistics" not in read(work, "out"):
            runs.fail("unreadable font: %d, %r, %r" % (got, read(work, "out")[-300:],
                                                    read(work, "err")))
        if x.windows("^Pictor"):
            runs.fail("unreadable font (%s): a window is still open after Q" % reason)


def wrong_value(pictor, work):
    """A value the program does not know: one line, then the run as without it."""
    want_out, want_err, _ = headless(pictor, ["scene.tga"], work)
    env = {k: e for k, e in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(LC_ALL="C.UTF-8", PICTOR_CONSOLE="Window")
    got = subprocess.run([pictor, "scene.tga"], env=env, cwd=work, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=60)
    line = b"%s: PICTOR_CONSOLE=Window is not window; the texts go to the streams alone\n" % (
        os.path.basename(os.path.realpath(pictor)).encode())
    if got.returncode != 0 or got.stdout != want_out or got.stderr != want_err + line:
        runs.fail("PICTOR_CONSOLE=Window: %d, %r, %r" % (got.returncode, got.stdout[-300:],
                                                      got.stderr))


if __name__ == "__main__":
    main()
