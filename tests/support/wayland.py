"""A private Wayland compositor: sway on wlroots' headless back end, with one output of the
given size, screenshots (grim) and typed keys (wtype), in the shape of xserver.XServer, so that a
test can run a Wayland terminal as it runs an X one.

sway refuses to run as root, as a test run by CI is: there sway alone runs as nobody, in a
runtime folder of nobody's, and the clients the test starts as root reach its socket all the
same."""

import glob
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

from pictures import from_ppm
from runs import START_WAIT, fail, want_tools

NOBODY = 65534


class WaylandServer:
    """sway on a headless output of width × height, nothing on it but the clients the test
    starts; env reaches it (WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SWAYSOCK; no DISPLAY)."""

    def __init__(self, width=1280, height=1024, xwayland=False):
        want_tools("sway", "grim", "wtype", "swaymsg", *(["Xwayland", "xhost"] if xwayland else []))
        # The socket's path must fit a Unix address (108 bytes), whatever the work folder is.
        self.runtime = tempfile.mkdtemp(prefix="pictor-wl-", dir="/tmp")
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "config")
        self.display_file = os.path.join(self.runtime, "x-display")
        with open(config, "w") as out:
            # No bar, no key bindings: the output and the clients alone; an X server (Xwayland,
            # started at its first client) only when asked for, its display written out.
            out.write("output HEADLESS-1 resolution %dx%d\n"
                      "default_border none\nfocus_follows_mouse no\n" % (width, height))
            if xwayland:
                # Xwayland lets in its own user's clients alone: as nobody, sway lets the
                # test's root in too.
                allow = "xhost +si:localuser:root >/dev/null && " if os.geteuid() == 0 else ""
                out.write("xwayland enable\nexec sh -c '%secho \"$DISPLAY\" > %s'\n"
                          % (allow, self.display_file))
            else:
                out.write("xwayland disable\n")
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XAUTHORITY")}
        env.update({"XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
                    "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"})
        command = ["sway", "--config", config]
        sway_env = dict(env)
        if os.geteuid() == 0:
            os.chown(self.runtime, NOBODY, NOBODY)
            os.chown(config, NOBODY, NOBODY)
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                       "--clear-groups"] + command
            sway_env["HOME"] = self.runtime
        self.log = tempfile.TemporaryFile("w+")
        self.process = subprocess.Popen(command, env=sway_env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.keyboard = None
        deadline = time.monotonic() + START_WAIT
        while not self.sockets():
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.log.seek(0)
                tail = self.log.read()[-2000:]
                self.stop()
                fail("sway did not start: " + tail)
            time.sleep(0.05)
        display, ipc = self.sockets()
        self.env = dict(env)
        for name in ("WLR_BACKENDS", "WLR_LIBINPUT_NO_DEVICES", "WLR_RENDERER"):
            self.env.pop(name)
        # The display by its whole path: a client's XDG_RUNTIME_DIR may be a folder of its own.
        self.env.update({"WAYLAND_DISPLAY": os.path.join(self.runtime, display),
                         "SWAYSOCK": ipc})
        # A keyboard that stays: a client binds the seat's keyboard when one appears, and one
        # that came and went with each wtype would be gone before the client took its keys.
        self.keyboard = subprocess.Popen(["wtype", "-s", "86400000", " "], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def x_display(self):
        """The display of sway's X server, for X clients (xwayland=True)."""
        def written():
            try:
                with open(self.display_file) as named:
                    return named.read().strip()
            except OSError:
                return ""
        deadline = time.monotonic() + START_WAIT
        while not written():
            if time.monotonic() > deadline:
                fail("sway named no X display")
            time.sleep(0.05)
        return written()

    def sockets(self):
        """(the display's socket name, the IPC socket's path) once sway has made both."""
        displays = [os.path.basename(path)
                    for path in glob.glob(os.path.join(self.runtime, "wayland-*"))
                    if not path.endswith(".lock")]
        ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        return (displays[0], ipc[0]) if displays and ipc else None

    def stop(self):
        for process in (self.keyboard, self.process):
            if process is not None and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, *arguments):
        return subprocess.run(list(arguments), env=self.env, capture_output=True, text=True)

    def windows_of(self, pid):
        """The ids of the windows that the process pid shows (sway's container ids)."""
        got = self.run("swaymsg", "-r", "-t", "get_tree")
        if got.returncode != 0:
            return []
        found = []

        def walk(node):
            if node.get("pid") == pid:
                found.append(str(node["id"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(got.stdout))
        return found

    def screenshot(self, window):
        """The whole output (window is taken for the X server's "root")."""
        got = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env, capture_output=True)
        return from_ppm(got.stdout) if got.returncode == 0 else None

    def resize(self, width, height):
        """The output made width × height: the clients that fill it are resized with it."""
        got = self.run("swaymsg", "output", "HEADLESS-1", "resolution", "%dx%d" % (width, height))
        if got.returncode != 0:
            fail("swaymsg output: " + got.stdout + got.stderr)

    def focus(self, window):
        self.run("swaymsg", "[con_id=%s]" % window, "focus")

    def type(self, window, text):
        """Types text into the window, a new line as Return."""
        self.focus(window)
        words = []
        for number, line in enumerate(text.split("\n")):
            if number:
                words += ["-k", "Return"]
            if line:
                words.append(line)
        self.wtype(words)

    def keys(self, window, *keys):
        """Presses keys named as xdotool names them: a letter, or "ctrl+z"."""
        self.focus(window)
        words = []
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                words += ["-M", modifier]
            words += ["-k", name] if len(name) > 1 else [name]
            for modifier in reversed(modifiers):
                words += ["-m", modifier]
        self.wtype(words)

    def wtype(self, words):
        got = self.run("wtype", "-d", "30", *words)
        if got.returncode != 0:
            fail("wtype: " + got.stderr)
