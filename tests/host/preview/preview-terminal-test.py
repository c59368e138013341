"""pictor-preview on real terminals:

- in tmux, `pictor-preview FILE 40 12` prints at most 12 coloured lines of at most 40 cells on the
  main screen, ends with 0 and leaves the terminal's settings as they were;
- on a pty whose test answers any question as kitty and a sixel terminal would, the previewer
  asks none (the file manager would read the answers as keys), draws kitty's image with its own
  id, placed at X, Y with the cursor given back, or sixels within the pane's pixels; --clear
  deletes that id alone; the pty's settings are untouched;
- inside tmux on a kitty terminal that lets passthrough through, the image and its clear reach
  the terminal outside, placed at the pane's cell there; where tmux passes nothing on, symbols;
- lf and ranger (Debian's) show the picture in their preview panes, through the README's recipes.

    preview-terminal-test.py PREVIEW SAMPLES
"""

import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import termios
import fcntl
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import view_checks as v  # noqa: E402

IMAGE_ID = 0x50000000  # the previewer's kitty image id (kitty-image.h's number 0)
QUESTIONS = (b"\x1b[c", b"\x1b[>c", b"\x1b[16t", b"\x1b[14t", b"a=q", b"\x1b]11;?", b"\x1b[6n")


def main():
    preview, samples = sys.argv[1], sys.argv[2]
    with v.work_directory() as work:
        shutil.copyfile(os.path.join(samples, "scene.raw"), os.path.join(work, "scene.raw"))
        on_ptys(preview, work)
        through_tmux(preview, work)
        v.need_tools("tmux")
        tmux = v.Tmux()
        try:
            in_tmux(tmux, preview, work)
            in_lf(tmux, preview, work)
            in_ranger(tmux, preview, work)
        finally:
            tmux.stop()
    print("preview terminals: ok")


def coloured(cells):
    return {at: cell for at, cell in cells.items() if cell[1] is not None or cell[2] is not None}


def in_tmux(tmux, preview, work):
    tmux.start("pane", 100, 30, v.restore_shell(v.shell_words(preview, "scene.raw", 40, 12)),
               work)
    v.check_restored(tmux, "pane", work, 0, "after the preview")
    cells = coloured(tmux.cells("pane"))
    lines = {line for line, _ in cells}
    if not cells:
        v.fail("the preview shows no coloured cell")
    if max(lines) >= 12 or len(lines) > 12:
        v.fail("the preview takes lines %s, more than 12" % sorted(lines))
    if max(column for _, column in cells) >= 40:
        v.fail("the preview is wider than 40 cells")
    if "exit 0" not in tmux.text("pane").splitlines()[max(lines) + 1]:
        v.fail("the shell's next line is not right below the preview")


def run_on_pty(preview, arguments, environment, columns=80, rows=24, cell=(10, 20)):
    """The previewer's output on a pty of columns x rows cells of cell pixels; every question it
    might send is answered as a kitty terminal with sixels would. Gives the output, the exit code
    and whether the pty's settings stayed."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ,
                struct.pack("HHHH", rows, columns, columns * cell[0], rows * cell[1]))
    before = termios.tcgetattr(slave)
    env = {k: e for k, e in os.environ.items()
           if k not in ("TMUX", "KITTY_WINDOW_ID", "TERM_PROGRAM", "COLORTERM", "PICTOR_GRAPHICS")}
    env.update(environment)
    process = subprocess.Popen([preview] + arguments, stdin=slave, stdout=slave, stderr=slave,
                               env=env, start_new_session=True)
    output = b""
    deadline = time.monotonic() + v.PICTURE_WAIT
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                got = os.read(master, 65536)
            except OSError:
                break
            output += got
            # What a kitty terminal with sixels would answer.
            if b"\x1b[c" in got:
                os.write(master, b"\x1b[?62;4c")
            if b"a=q" in got:
                os.write(master, b"\x1b_Gi=31;OK\x1b\\")
        elif process.poll() is not None:
            break
    code = process.wait(timeout=v.PICTURE_WAIT)
    kept = termios.tcgetattr(slave) == before
    os.close(slave)
    os.close(master)
    return output, code, kept


def on_ptys(preview, work):
    scene = os.path.join(work, "scene.raw")
    kitty = {"TERM": "xterm-kitty", "KITTY_WINDOW_ID": "1"}
    sixels = {"TERM": "foot"}
    marked = b"\x1b_Ga=T,i=%d," % IMAGE_ID
    cases = [
        # what, arguments, environment, a check of the output
        ("kitty", [scene, "40", "12"], kitty, lambda out: out.startswith(marked)),
        ("kitty placed", [scene, "40", "12", "50", "3"], kitty,
         lambda out: out.startswith(b"\x1b7\x1b[4;51H" + marked) and out.endswith(b"\x1b8")),
        ("sixels", [scene, "40", "12"], sixels, lambda out: sixels_within(out, 400, 12 * 20)),
        ("clear on kitty", ["--clear"], kitty,
         lambda out: out == b"\x1b_Ga=d,d=I,i=%d,q=2\x1b\\" % IMAGE_ID),
        ("clear on sixels", ["--clear"], sixels, lambda out: out == b""),
    ]
    for what, arguments, environment, check in cases:
        output, code, kept = run_on_pty(preview, arguments, environment)
        if code != 0:
            v.fail("%s: ended with %d: %r" % (what, code, output[-200:]))
        for question in QUESTIONS:
            if question in output:
                v.fail("%s: the previewer asked the terminal %r" % (what, question))
        if not kept:
            v.fail("%s: the pty's settings changed" % what)
        if not check(output.replace(b"\r\n", b"\n")):
            v.fail("%s: not the expected bytes: %r ... %r" % (what, output[:60], output[-20:]))
        if "kitty" in what and "clear" not in what and output.count(b"i=%d," % IMAGE_ID) != 1:
            v.fail("%s: the image id is not in the first command alone" % what)


def outside_tmux(command, work, passthrough):
    """What tmux, its client on a pty of a kitty terminal, writes to that terminal while its
    pane runs command."""
    config = os.path.join(work, "tmux.conf")
    with open(config, "w") as f:
        f.write("set -g allow-passthrough %s\n" % ("on" if passthrough else "off"))
    socket = "pictor-preview-%d" % os.getpid()
    env = {k: e for k, e in os.environ.items() if k not in ("TMUX", "TMUX_PANE", "PICTOR_GRAPHICS")}
    env.update({"TERM": "xterm-kitty", "KITTY_WINDOW_ID": "1"})
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execvpe("tmux", ["tmux", "-L", socket, "-f", config, "new-session", "-x", "80", "-y",
                            "24", command + "; echo ended; sleep 30"], env)
    output = b""
    deadline = time.monotonic() + v.PICTURE_WAIT
    try:
        while time.monotonic() < deadline and b"ended" not in output:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    output += os.read(master, 65536)
                except OSError:
                    break
        time.sleep(0.3)  # what tmux writes after the pane's last line
        while select.select([master], [], [], 0.1)[0]:
            try:
                output += os.read(master, 65536)
            except OSError:
                break
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)
        os.close(master)
        os.waitpid(pid, 0)
    return output


def through_tmux(preview, work):
    if not v.have_tools("tmux"):
        return
    show = v.shell_words(preview, "scene.raw", "30", "10", "5", "2")
    clear = v.shell_words(preview, "--clear")
    output = outside_tmux(show, work, True)
    if b"\x1b[3;6H\x1b_Ga=T,i=%d," % IMAGE_ID not in output:
        v.fail("through tmux: no kitty image of ours at the pane's cell 5, 2 outside: %r"
               % output[:300])
    output = outside_tmux(clear, work, True)
    if b"\x1b_Ga=d,d=I,i=%d,q=2\x1b\\" % IMAGE_ID not in output:
        v.fail("through tmux: the clear did not reach the terminal outside")
    output = outside_tmux(show, work, False)
    if b"\x1b_G" in output:
        v.fail("through tmux without passthrough: kitty's graphics went out")


def sixels_within(output, width, height):
    """A sixel image whose raster attributes keep it within width x height pixels."""
    match = re.search(rb'\x1bP[0-9;]*q"1;1;(\d+);(\d+)', output)
    return (match is not None and int(match.group(1)) <= width and int(match.group(2)) <= height
            and output.rstrip(b"\n").endswith(b"\x1b\\"))


def pane_shows_picture(tmux, name, left):
    """The file manager's pane shows block cells right of column left, in colour (the file
    managers draw in the 256 colours, which the cells' reading leaves out, so the colours are
    looked for in the pane's escapes)."""
    blocks = [at for at, cell in tmux.cells(name).items()
              if at[1] >= left and "\u2580" <= cell[0] <= "\u259f"]
    escapes = tmux("capture-pane", "-e", "-p", "-t", name)
    return len(blocks) >= 100 and re.search(r"\x1b\[[0-9;]*[34]8;[25];", escapes) is not None


def file_manager(tmux, name, command, work, what):
    tmux.start(name, 100, 30, command, os.path.join(work, "files"))
    v.wait_until(lambda: pane_shows_picture(tmux, name, 50), v.PICTURE_WAIT,
                 "the picture in %s's preview pane" % what)
    tmux("send-keys", "-t", name, "q")


def home_of(work, manager):
    """A home of the test's own, its configuration as the README's recipe writes it."""
    home = os.path.join(work, manager)
    os.makedirs(os.path.join(home, ".config", manager), exist_ok=True)
    os.makedirs(os.path.join(work, "files"), exist_ok=True)
    shutil.copyfile(os.path.join(work, "scene.raw"), os.path.join(work, "files", "scene.raw"))
    return home


def in_lf(tmux, preview, work):
    if not v.have_tools("lf"):
        print("note: lf is not installed; its preview is not tried")
        return
    home = home_of(work, "lf")
    script = os.path.join(home, "preview")
    with open(script, "w") as f:
        f.write('#!/bin/sh\nexec %s "$1" "$2" "$3" "$4" "$5"\n' % v.shell_words(preview))
    os.chmod(script, 0o755)
    with open(os.path.join(home, ".config", "lf", "lfrc"), "w") as f:
        f.write("set previewer %s\n" % v.shell_words(script))
    file_manager(tmux, "lf", v.shell_words("env", "HOME=" + home,
                                           "XDG_CONFIG_HOME=" + os.path.join(home, ".config"),
                                           "lf"), work, "lf")


def in_ranger(tmux, preview, work):
    if not v.have_tools("ranger"):
        print("note: ranger is not installed; its preview is not tried")
        return
    home = home_of(work, "ranger")
    script = os.path.join(home, "scope.sh")
    with open(script, "w") as f:
        f.write('#!/bin/sh\nPICTOR_GRAPHICS=symbols exec %s --256-colours "$1" "$2" "$3"\n'
                % v.shell_words(preview))
    os.chmod(script, 0o755)
    with open(os.path.join(home, ".config", "ranger", "rc.conf"), "w") as f:
        f.write("set preview_script %s\nset use_preview_script true\n" % v.shell_words(script))
    # ranger turns previews off for root, after its configuration; the CI runs as root.
    again = ["--cmd=set preview_files true", "--cmd=set use_preview_script true"]
    file_manager(tmux, "ranger", v.shell_words("env", "HOME=" + home,
                                               "XDG_CONFIG_HOME=" + os.path.join(home, ".config"),
                                               "ranger", *again), work, "ranger")


if __name__ == "__main__":
    main()
