"""A private X server (Xvfb on a display number of its own choosing) with screenshots and typed
keys."""

import os
import signal
import struct
import subprocess

from pictures import differences, from_ppm
from runs import fail, wait_for_no_differences, want_tools


def start_xvfb(width=1280, height=1024, access=()):
    """Xvfb on a display number of its own choosing, its screen width × height in 24 bits:
    (the process, the display's name), or (None, None) when it does not start. access are
    further options of the server (its authority file, an extension left out)."""
    read, write = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
         "-nolisten", "tcp", "-noreset"] + list(access),
        pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as answer:
        while not number.endswith(b"\n"):
            got = answer.read(1)
            if not got:
                process.kill()
                process.wait()
                return None, None
            number += got
    return process, ":" + number.decode().strip()


class XServer:
    """Xvfb on a display number of its own choosing, with the environment that reaches it.
    With authority (a folder), the server takes only clients that bring the cookie of the
    authority file it writes there, which the environment names in XAUTHORITY. Options go to
    Xvfb as they are (["-extension", "MIT-SHM"] starts it without shared memory)."""

    def __init__(self, width=1280, height=1024, authority=None, options=()):
        want_tools("Xvfb", "xdotool", "import")
        access = []
        if authority is not None:
            self.authority = os.path.join(authority, "Xauthority")
            write_authority(self.authority, os.urandom(16))
            access = ["-auth", self.authority]
        self.process, display = start_xvfb(width, height, access + list(options))
        if self.process is None:
            fail("Xvfb did not start")
        self.env = dict(os.environ)
        self.env["DISPLAY"] = display
        self.env.pop("WAYLAND_DISPLAY", None)
        if authority is not None:
            self.env["XAUTHORITY"] = self.authority
        # In the sanitizer build the leak scan at the program's end crashes in its tracer
        # among the GL driver's worker threads, and the desktop bus library that SDL starts
        # keeps a block of its own; the window's programs leave leak checks to the other tests.
        options = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (options + ":" if options else "") + "detect_leaks=0"

    def stop(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.terminate()
        self.process.wait()

    def pause(self):
        """The server stops answering; it takes connections all the same."""
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def window_name(self, window):
        """The window's title as the window manager reads it, bytes as they are."""
        return subprocess.run(["xdotool", "getwindowname", window], env=self.env,
                              capture_output=True).stdout.rstrip(b"\n")

    def run(self, *arguments):
        return subprocess.run(list(arguments), env=self.env, capture_output=True, text=True)

    def windows_of(self, pid):
        """The windows that the process pid made."""
        return self.run("xdotool", "search", "--pid", str(pid)).stdout.split()

    def windows(self, name):
        got = self.run("xdotool", "search", "--name", name)
        return got.stdout.split()

    def window_size(self, window):
        got = self.run("xdotool", "getwindowgeometry", "--shell", window)
        fields = dict(line.split("=", 1) for line in got.stdout.split() if "=" in line)
        return int(fields.get("WIDTH", 0)), int(fields.get("HEIGHT", 0))

    def screenshot(self, window):
        got = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True)
        return from_ppm(got.stdout) if got.returncode == 0 else None

    def type(self, window, text):
        self.run("xdotool", "windowfocus", "--sync", window)
        got = self.run("xdotool", "type", "--delay", "10", text)
        if got.returncode != 0:
            fail("xdotool type: " + got.stderr)

    def keys(self, window, *keys):
        self.run("xdotool", "windowfocus", "--sync", window)
        got = self.run("xdotool", "key", "--delay", "30", *keys)
        if got.returncode != 0:
            fail("xdotool key: " + got.stderr)


def write_authority(path, cookie):
    """An X authority file of one MIT-MAGIC-COOKIE-1 entry for any host and any display."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    entry = (struct.pack(">H", 0xFFFF) + counted(b"") + counted(b"") +
             counted(b"MIT-MAGIC-COOKIE-1") + counted(cookie))
    with open(path, "wb") as out:
        out.write(entry)


def free_display_number():
    """A display number that no X server on this machine has taken (its socket, in the file
    system or the abstract name space, is not there, nor its TCP port, 6000 plus the number,
    which Xlib tries when there is no socket)."""
    with open("/proc/net/unix") as sockets:
        taken = sockets.read()
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as lines:
                ports |= {int(line.split()[1].rsplit(":", 1)[1], 16)
                          for line in list(lines)[1:]}
        except OSError:
            pass
    for number in range(4871, 5871):
        name = "/tmp/.X11-unix/X%d" % number
        if name not in taken and not os.path.exists(name) and 6000 + number not in ports:
            return number
    fail("no free display number")


def wait_for_screenshot(x, window, want, timeout, what):
    """Waits until the window shows exactly want; fails with the differences of the last try."""
    def found():
        shot = x.screenshot(window)
        return differences(shot, want) if shot is not None else "no screenshot"

    wait_for_no_differences(found, timeout, what)
