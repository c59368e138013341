"""The terminal view over a slow link: pictor on a pty whose other end reads it slowly, as an
ssh session over a thin line would. Once the first picture has been taken whole, C (the picture
grey) is typed: its frame must start as soon as the frame before it has been taken, not after
some multiple of the time that frame took; Q then ends the run with 0.

    slow-link-test.py PICTOR
"""

import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402

CHUNK = 8192      # bytes read at a time ...
INTERVAL = 0.05   # ... this often: some 160 KB a second
QUIET = 1.0       # no byte for this long: the frame has been taken whole
KEY_FRAME_LATE = 1.0
# A frame far larger than what the pty holds unread (some 64 KB), so that writing it waits for
# the reader.
ROWS, COLUMNS = 100, 250


def slow_read(master, until_quiet, deadline):
    """Reads at the slow pace until nothing came for QUIET seconds (until_quiet) or up to the
    first byte (not until_quiet); gives (bytes, when the first of them came)."""
    got = bytearray()
    first = None
    last = time.monotonic()
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], INTERVAL)
        if ready:
            try:
                chunk = os.read(master, CHUNK)
            except OSError:
                break
            if not chunk:
                break
            if first is None:
                first = time.monotonic()
            got += chunk
            last = time.monotonic()
            if not until_quiet:
                break
            time.sleep(INTERVAL)
        elif until_quiet and got and time.monotonic() - last >= QUIET:
            break
    return bytes(got), first


def main():
    pictor = os.path.realpath(sys.argv[1])
    with runs.work_directory() as work:
        pictures.write_targa(os.path.join(work, "scene.tga"), pictures.scene_picture())
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        env = {k: e for k, e in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "KITTY_WINDOW_ID",
                            "TERM_PROGRAM", "PICTOR_CONSOLE")}
        env.update(TERM="xterm-256color", COLORTERM="truecolor", PICTOR_GRAPHICS="symbols",
                   LC_ALL="C.UTF-8")
        program = subprocess.Popen([pictor, "scene.tga"], cwd=work, env=env, stdin=slave,
                                   stdout=slave, stderr=slave, start_new_session=True,
                                   preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        try:
            first, _ = slow_read(master, True, 60)
            if len(first) < 20000:
                runs.fail("no first picture: %d bytes, %r" % (len(first), first[-200:]))
            os.write(master, b"c")
            typed = time.monotonic()
            _, came = slow_read(master, False, 30)
            if came is None:
                runs.fail("nothing came after C")
            late = came - typed
            if late > KEY_FRAME_LATE:
                runs.fail("the frame after C began %.2f s after the key (the first took %d bytes)"
                       % (late, len(first)))
            slow_read(master, True, 60)
            os.write(master, b"q")
            end = time.monotonic() + 30
            while program.poll() is None and time.monotonic() < end:
                slow_read(master, True, 2)
            if program.poll() != 0:
                runs.fail("exit status %r after Q" % program.poll())
            print("first picture %d bytes; the frame after C began %.3f s after the key"
                  % (len(first), late))
        finally:
            if program.poll() is None:
                program.kill()
            program.wait()
            os.close(master)
    print("slow link: ok")


if __name__ == "__main__":
    main()
