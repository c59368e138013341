"""What every output test shares: skipping and failing, the tools it needs, a line of shell,
a preload library's path, the waits (as long as a person would wait), a work folder, and the
programs it starts and stops."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time


SKIP = 77


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def need_tools(*tools):
    for tool in tools:
        if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
            fail(tool + " is not installed (tools/install-deps installs it)")


def have_tools(*tools):
    """Whether every one of the tools is installed."""
    return all(shutil.which(tool) is not None for tool in tools)


def want_tools(*tools):
    """Skips the test when a tool is missing (the window's tests without an X server)."""
    for tool in tools:
        if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
            skip(tool + " is not installed (tools/install-deps installs it)")


def shell_words(*words):
    """The words as one line of shell, each quoted so that it stays one word: the project may
    stand in a folder whose path has spaces or quotes."""
    return " ".join(shlex.quote(str(word)) for word in words)


def preload_path(library, work):
    """A path to the preload library that LD_PRELOAD can carry: it splits its list at spaces
    and colons, so the library is linked into the test's work folder under a plain name."""
    plain = re.sub(r"[ :]", "-", os.path.basename(library))
    link = os.path.join(work, "preload-" + plain)
    if any(c in link for c in " :"):
        skip("LD_PRELOAD cannot name %r (a space or colon in the temporary folder)" % link)
    if not os.path.exists(link):
        os.symlink(library, link)
    return link


# How long the tests wait, as a person would. A picture, or its change after a key, stands
# within a second or two; the sanitizer build on a fully loaded machine makes a run up to five
# times slower, so a picture that has not come in PICTURE_WAIT seconds is a fault, not a slow
# machine. START_WAIT is for what comes before the program: a terminal emulator or an X server of
# the test's own, started with software rendering.
PICTURE_WAIT = 10


START_WAIT = 30


def wait_until(check, timeout, what, interval=0.1):
    """Calls check until it gives a true value, which it returns; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        got = check()
        if got:
            return got
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(interval)


def wait_for_no_differences(differences, timeout, what, interval=0.2):
    """Calls differences until it gives "" (what it finds wrong, else nothing); fails after
    timeout seconds with what the last call found."""
    deadline = time.monotonic() + timeout
    while True:
        found = differences()
        if found == "":
            return
        if time.monotonic() > deadline:
            fail(what + ": " + found)
        time.sleep(interval)


def settings_written(path):
    """Whether stty has finished writing its line to path: the shell creates the file before
    stty runs, so it can exist while still empty."""
    try:
        with open(path) as f:
            return f.read().endswith("\n")
    except OSError:
        return False


def child_pid(pid, name):
    """The child of a process of ours that runs the program name, or None."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
            found = children.read().split()
        for child in found:
            with open("/proc/%s/comm" % child) as comm:
                if comm.read().strip() == name[:15]:
                    return int(child)
    except OSError:
        pass
    return None


def work_directory():
    return tempfile.TemporaryDirectory(prefix="pictor-output-")


class Killed:
    """Kills the program when the checks inside fail, so that the failure is what is said."""

    def __init__(self, program):
        self.program = program

    def __enter__(self):
        return self.program

    def __exit__(self, kind, value, trace):
        if kind is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        return False
