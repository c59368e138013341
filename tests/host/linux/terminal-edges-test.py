"""The terminal at its edges, for real in tmux: every signal whose default ends the program
ends the run with that signal's status and the terminal restored; Ctrl-Z gives the shell a
clean terminal, a shell command runs, fg brings the picture back and keys work at once;
TERM=dumb writes no escape byte and the keys still work; a name with escape sequences shows
as ? on the terminal and stays as typed in a pipe; under LC_ALL=C the picture's symbols, and
every byte the run writes, are ASCII. Then, without a terminal, the report's frame under
LC_ALL=C is plain ASCII and under C.UTF-8 box drawing.

    terminal-edges-test.py VIEW-PROBE PICTOR MARLET SAMPLES
"""

import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import panes  # noqa: E402
import pictures  # noqa: E402
import runs  # noqa: E402

ENDING = ["HUP", "INT", "QUIT", "ILL", "TRAP", "ABRT", "BUS", "FPE", "SEGV", "USR1", "USR2",
          "PIPE", "ALRM", "TERM", "STKFLT", "XCPU", "XFSZ", "VTALRM", "PROF", "POLL", "PWR",
          "SYS"]
HOSTILE = "x\x1b]2;PWNED\x07\x1b[2J.tga"


def main():
    probe, pictor, marlet, samples = (os.path.realpath(a) for a in sys.argv[1:5])
    report_frames(pictor, samples)
    if shutil.which("tmux") is None:
        runs.skip("tmux is not installed; the report's frames were checked")
    tmux = panes.Tmux()
    try:
        # A session that outlives the others: killing one then never takes the server down
        # just as the next starts.
        tmux("new-session", "-d", "-s", "keep", "sleep 600")
        with runs.work_directory() as work:
            every_ending_signal(tmux, probe, work)
        with runs.work_directory() as work:
            stop_and_continue(tmux, probe, work)
        with runs.work_directory() as work:
            dumb_terminal(tmux, probe, work)
        with runs.work_directory() as work:
            hostile_name(tmux, marlet, samples, work)
        with runs.work_directory() as work:
            ascii_symbols(tmux, pictor, samples, work)
    finally:
        tmux.stop()
    print("terminal edges: ok")


def every_ending_signal(tmux, probe, work):
    numbers = [getattr(signal, "SIG" + name) for name in ENDING if hasattr(signal, "SIG" + name)]
    numbers.append(signal.SIGRTMIN)
    for number in numbers:
        name = "signal-%d" % number
        for left in ("before", "after"):
            if os.path.exists(os.path.join(work, left)):
                os.remove(os.path.join(work, left))
        # No core files: the status is what counts.
        tmux.start(name, 80, 24, panes.restore_shell("ulimit -c 0; " + runs.shell_words(probe) +
                                                 " scene.tga 512 480 keys"), work)
        runs.wait_until(lambda: tmux.pane(name, "alternate_on") == "1", 10,
                     "the picture before signal %d" % number)
        shell = int(tmux.pane(name, "pane_pid"))
        pid = runs.wait_until(lambda: runs.child_pid(shell, "view-probe"), 10, "the probe's process")
        time.sleep(0.2)
        os.kill(pid, number)
        panes.check_restored(tmux, name, work, 128 + number, "after signal %d" % number)
        tmux("kill-session", "-t", name)


def stop_and_continue(tmux, probe, work):
    # An interactive shell with job control in the pane.
    tmux.start("jobs", 100, 40, "env PS1='$ ' bash --norc --noprofile -i", work)
    tmux("send-keys", "-t", "jobs",
         "stty -g > before; %s scene.tga 512 480 keys" % runs.shell_words(probe), "Enter")
    want = pictures.expected_cells(pictures.probe_picture(512, 480), 100, 40)
    panes.wait_for_cells(tmux, "jobs", want, 10, "the picture")
    tmux("send-keys", "-t", "jobs", "C-z")
    runs.wait_until(lambda: tmux.pane("jobs", "alternate_on") == "0", 10, "the main screen")
    if tmux.pane("jobs", "cursor_flag") != "1":
        runs.fail("the cursor is hidden after Ctrl-Z")
    tmux("send-keys", "-t", "jobs", "stty -g > during; echo shell-ran-$((6*7))", "Enter")
    runs.wait_until(lambda: "shell-ran-42" in tmux.text("jobs"), 10, "the shell command")
    runs.wait_until(lambda: runs.settings_written(os.path.join(work, "during")), 5, "stty")
    with open(os.path.join(work, "before")) as before, open(os.path.join(work, "during")) as d:
        if before.read() != d.read():
            runs.fail("the terminal's settings are not the shell's after Ctrl-Z")
    tmux("send-keys", "-t", "jobs", "fg", "Enter")
    panes.wait_for_cells(tmux, "jobs", want, 10, "the whole picture again after fg")
    # Keys work at once: no Enter needed.
    tmux("send-keys", "-t", "jobs", "n")
    panes.wait_for_cells(tmux, "jobs", pictures.expected_cells(pictures.probe_picture(512, 480, True), 100, 40),
                     10, "the negative after n")
    tmux("send-keys", "-t", "jobs", "Escape")
    runs.wait_until(lambda: "probe done" in tmux.text("jobs"), 10, "the probe's end")
    tmux("send-keys", "-t", "jobs", "echo \"exit $?\"; stty -g > after", "Enter")
    panes.check_restored(tmux, "jobs", work, 0, "after Ctrl-Z, fg and Esc")


def piped_start(tmux, name, command, work, columns=100, rows=40):
    """Starts command in a pane whose every output byte is kept in work/raw."""
    os.mkfifo(os.path.join(work, "go"))
    tmux.start(name, columns, rows, panes.restore_shell("read go < go; " + command), work)
    tmux.record(name, os.path.join(work, "raw"))
    with open(os.path.join(work, "go"), "w") as go:
        go.write("go\n")


def raw_output(work, after=b""):
    with open(os.path.join(work, "raw"), "rb") as raw:
        data = raw.read()
    return data[data.find(after):] if after else data


def dumb_terminal(tmux, probe, work):
    piped_start(tmux, "dumb", "TERM=dumb %s scene.tga 512 480 keys" % runs.shell_words(probe), work)
    runs.wait_until(lambda: shell_child(tmux, "dumb", "view-probe"), 10, "the probe")
    time.sleep(0.5)
    tmux("send-keys", "-t", "dumb", "n", "Escape")
    panes.check_restored(tmux, "dumb", work, 0, "with TERM=dumb")
    with open(os.path.join(work, "keys")) as keys:
        if keys.read().split() != ["6e", "1b"]:
            runs.fail("the keys did not reach the probe with TERM=dumb")
    # The pane's own shell writes nothing before the probe's text.
    data = raw_output(work)
    data = data[:data.find(b"exit 0")]
    if b"\x1b" in data or b"probe done" not in data:
        runs.fail("TERM=dumb: the output is %r" % data[:300])


def shell_child(tmux, name, program):
    return runs.child_pid(int(tmux.pane(name, "pane_pid")), program)


def hostile_name(tmux, marlet, samples, work):
    shutil.copy(os.path.join(samples, "scene-map.tga"), os.path.join(work, HOSTILE))
    quoted = '"$(printf "x\\033]2;PWNED\\007\\033[2J.tga")"'
    piped_start(tmux, "hostile", "%s %s" % (runs.shell_words(marlet), quoted), work)
    runs.wait_until(lambda: "exit 0" in tmux.text("hostile"), 10, "marlet's end")
    data = raw_output(work)
    if b"PWNED" not in data or b"\x1b]2" in data or b"\x07" in data:
        runs.fail("the name reached the terminal as it is: %r" % data[:400])
    if "x?]2;PWNED??[2J.tga" not in tmux.text("hostile"):
        runs.fail("the name is not shown with ? for its control characters: %r" % tmux.text("hostile"))
    if tmux.pane("hostile", "pane_title") == "PWNED":
        runs.fail("the name retitled the terminal")
    piped = subprocess.run([marlet, HOSTILE], cwd=work, capture_output=True)
    if HOSTILE.encode() not in piped.stdout:
        runs.fail("in a pipe the name is not as typed: %r" % piped.stdout)


def ascii_symbols(tmux, pictor, samples, work):
    piped_start(tmux, "ascii",
                "LC_ALL=C " + runs.shell_words(pictor, os.path.join(samples, "scene.tga")), work)
    runs.wait_until(lambda: len(tmux.cells("ascii")) > 1000, runs.PICTURE_WAIT,
                 "the picture under LC_ALL=C")
    time.sleep(0.5)  # the picture as it stands once drawn
    shown = {cell[0] for cell in tmux.cells("ascii").values()}
    if any(ord(c) >= 0x80 for c in shown):
        runs.fail("LC_ALL=C: the picture's cells hold %r" % sorted(c for c in shown if ord(c) >= 0x80))
    tmux("send-keys", "-t", "ascii", "q")
    panes.check_restored(tmux, "ascii", work, 0, "after Q under LC_ALL=C")
    data = raw_output(work)
    if any(b >= 0x80 for b in data):
        runs.fail("LC_ALL=C: bytes outside ASCII written: %r" % data[data.find(bytes(
            [next(b for b in data if b >= 0x80)])) - 20:][:60])


def report_frames(pictor, samples):
    for locale, want, unwanted in (("C", b"+---", b"\xe2"), ("C.UTF-8", "┌─".encode(), b"+-")):
        env = {k: e for k, e in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("LC_")}
        env["LC_ALL"] = locale
        got = subprocess.run([pictor, os.path.join(samples, "scene.tga")],
                             stdin=subprocess.DEVNULL, capture_output=True, env=env, timeout=60)
        if want not in got.stdout or unwanted in got.stdout:
            runs.fail("LC_ALL=%s: the report is %r" % (locale, got.stdout[-600:]))
        if locale == "C" and any(b >= 0x80 for b in got.stdout):
            runs.fail("LC_ALL=C: bytes outside ASCII in the report")


if __name__ == "__main__":
    main()
