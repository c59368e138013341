"""pictor on a pty that plays terminals from a table: each answers the questions as one kind of
terminal does (or not at all, or late), under the name it goes by. For each, what pictor wrote
must show: every question after the switch to the alternate screen; no kitty query (no APC at
all) where the name is one of a terminal that prints an APC's text; the form the answers call
for; no reverse video in a symbol frame; every kitty image and every delete by the program's
own id; the picture's cells erased before the alternate screen is left; a late answer never
taken for keys (the run goes on until Q and ends with 0).

    terminal-answers-test.py PICTOR
"""

import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402

ROWS, COLUMNS, CELL_WIDTH, CELL_HEIGHT = 50, 120, 9, 20
QUIET = 0.7  # no byte for this long: the picture has been taken whole

ENTER = b"\x1b[?1049h"
LEAVE = b"\x1b[?1049l"
KITTY_OK = b"\x1b_Gi=31;OK\x1b\\"
CELLS = b"\x1b[6;%d;%dt" % (CELL_HEIGHT, CELL_WIDTH)
PLAIN_DA = b"\x1b[?62;22c"
SIXEL_DA = b"\x1b[?62;4;22c"

# name, environment, the answers (None: silent), how late they come (s), the form expected
CASES = [
    ("kitty under an unknown name", {"TERM": "xterm-256color"}, KITTY_OK + CELLS + PLAIN_DA, 0,
     "kitty"),
    ("a sixel terminal", {"TERM": "xterm-256color"}, CELLS + SIXEL_DA, 0, "sixels"),
    ("silent", {"TERM": "xterm-256color", "COLORTERM": "truecolor"}, None, 0, "symbols"),
    ("late answers", {"TERM": "xterm-256color", "COLORTERM": "truecolor"},
     KITTY_OK + CELLS + b"\x1bP>|kitty(0.26)\x1b\\" + SIXEL_DA, 0.8, "symbols"),
    ("the Linux console, which prints APC text", {"TERM": "linux"}, PLAIN_DA, 0, "symbols"),
    ("Terminology, which prints APC text",
     {"TERM": "xterm-256color", "TERM_PROGRAM": "terminology", "COLORTERM": "truecolor"},
     PLAIN_DA, 0, "symbols"),
    ("iTerm2 by its name and version (over ssh)", {"TERM": "xterm-256color"},
     b"\x1bP>|iTerm2 3.5.0\x1b\\" + CELLS + PLAIN_DA, 0, "iterm2"),
    ("iTerm2 by LC_TERMINAL (over ssh), silent",
     {"TERM": "xterm-256color", "LC_TERMINAL": "iTerm2"}, None, 0, "iterm2"),
]

FORM_MARKS = {
    "kitty": re.compile(rb"\x1b_Ga=T,"),
    "sixels": re.compile(rb"\x1bP[0-9;]*q"),
    "iterm2": re.compile(rb"\x1b\]1337;File="),
    "symbols": re.compile(rb"\x1b\[38;[25];"),
}


def read_until_quiet(master, deadline, quiet=QUIET, answer=None):
    """What the pty gives until nothing came for quiet seconds (after something came), the
    program ended, or deadline seconds; answer(got) is called after each read."""
    got = bytearray()
    last = None
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
            last = time.monotonic()
            if answer:
                answer(got)
        elif last is not None and time.monotonic() - last >= quiet:
            break
    return bytes(got)


def run_case(pictor, work, name, env_extra, answers, late, form):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    env = {k: e for k, e in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "KITTY_WINDOW_ID", "TERM_PROGRAM",
                        "LC_TERMINAL", "COLORTERM", "PICTOR_GRAPHICS", "PICTOR_CONSOLE", "TERM")}
    env.update(LC_ALL="C.UTF-8")
    env.update(env_extra)
    program = subprocess.Popen([pictor, "scene.tga"], cwd=work, env=env, stdin=slave,
                               stdout=slave, stderr=slave, start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    sent = [False]

    def answer(got):
        if answers is not None and not sent[0] and b"\x1b[c" in got:
            sent[0] = True
            if late:
                time.sleep(late)
            os.write(master, answers)

    try:
        shown = read_until_quiet(master, 60, answer=answer)
        if program.poll() is not None:
            runs.fail(name + ": ended before Q, status %r (an answer taken for keys?)" %
                   program.poll())
        os.write(master, b"q")
        rest = read_until_quiet(master, 30, quiet=5)
        end = time.monotonic() + 30
        while program.poll() is None and time.monotonic() < end:
            rest += read_until_quiet(master, 1, quiet=0.2)
        code = program.poll()
    finally:
        if program.poll() is None:
            program.kill()
        program.wait()
        os.close(master)
    out = shown + rest
    what = name + ": "
    if code != 0:
        runs.fail(what + "exit status %r after Q" % code)
    enter = out.find(ENTER)
    question = out.find(b"\x1b[c")
    if enter < 0:
        runs.fail(what + "no alternate screen")
    if question >= 0 and question < enter:
        runs.fail(what + "a question at byte %d before the alternate screen at %d" %
               (question, enter))
    for asked in (b"\x1b_G", b"\x1b[16t", b"\x1b[>0q"):
        at = out.find(asked)
        if 0 <= at < enter:
            runs.fail(what + "%r before the alternate screen" % asked)
    if env_extra.get("TERM") == "linux" or env_extra.get("TERM_PROGRAM") == "terminology":
        if b"\x1b_" in out:
            runs.fail(what + "an APC string written: %r" % out[out.find(b"\x1b_"):][:60])
    for other, mark in FORM_MARKS.items():
        found = mark.search(out) is not None
        if other == form and not found:
            runs.fail(what + "no %s frame in %r" % (form, out[enter:enter + 300]))
        if other != form and other != "symbols" and found:
            runs.fail(what + "a %s frame where %s was wanted" % (other, form))
    if form == "symbols" and b"\x1b[7m" in out:
        runs.fail(what + "reverse video in a symbol frame")
    if form == "kitty":
        ids = set(re.findall(rb"\x1b_Ga=T,i=(\d+),", out))
        if len(ids) != 1:
            runs.fail(what + "kitty images by ids %r, want one of the program's own" % ids)
        deletes = re.findall(rb"\x1b_Ga=d[^\x1b]*", out)
        want = b"\x1b_Ga=d,d=I,i=" + next(iter(ids)) + b",q=2"
        if not deletes or any(d != want for d in deletes):
            runs.fail(what + "deletes %r, want each %r" % (deletes, want))
    leave = out.rfind(LEAVE)
    if leave < 0:
        runs.fail(what + "the alternate screen never left")
    if not re.search(rb"\x1b\[\d+X", out[:leave]):
        runs.fail(what + "the picture's cells not erased before the alternate screen is left")
    print("%s: %s, %d bytes" % (name, form, len(out)))


def main():
    pictor = os.path.realpath(sys.argv[1])
    with runs.work_directory() as work:
        pictures.write_targa(os.path.join(work, "scene.tga"), pictures.scene_picture())
        for case in CASES:
            run_case(pictor, work, *case)
    print("terminal answers: ok")


if __name__ == "__main__":
    main()
