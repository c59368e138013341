"""What the window does on X11 itself: its pixels through shared memory (MIT-SHM) where the
server has it, and as plain image requests where it has not; uploaded at the picture's own size
and scaled by the server where it has RENDER, and drawn at the window's size where it has not;
the picture the same pixel for pixel every way, in the whole-factor window and letterboxed in a
wider one;
the window names its process (_NET_WM_PID); and a viewer with nothing left to do sleeps: no
system call at all while it waits for a key, its sound device closed, which opens again for
the next beeps.

    window-x11-test.py VIEW-PROBE
"""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402
import tones  # noqa: E402
import xserver  # noqa: E402

# An idle viewer may make a few calls as the measurement starts; a periodic wake-up makes
# dozens a second.
IDLE_CALLS = 5
IDLE_SECONDS = 3


def main():
    probe = sys.argv[1]
    runs.want_tools("strace")
    with runs.work_directory() as work:
        x = xserver.XServer(1280, 1024)
        try:
            pixels(x, probe, work, True, True)
            names_its_process_and_sleeps(x, probe, work)
        finally:
            x.stop()
        for shm, render, options in [(False, True, ["-extension", "MIT-SHM"]),
                                     (True, False, ["-extension", "RENDER"])]:
            x = xserver.XServer(1280, 1024, options=options)
            try:
                pixels(x, probe, work, shm, render)
            finally:
                x.stop()
    print("window on X11: ok")


def start(x, command, work, sound):
    out = open(os.path.join(work, "out"), "w")
    err = open(os.path.join(work, "err"), "w")
    program = subprocess.Popen(command, env=tones.disk_audio(x.env, sound), stdin=subprocess.DEVNULL,
                               stdout=out, stderr=err, cwd=work)
    out.close()
    err.close()
    return program


def quit_probe(x, program, window, work, what):
    x.keys(window, "Escape")
    code = program.wait(20)
    with open(os.path.join(work, "out")) as out:
        output = out.read()
    if code != 0 or output != "probe done\n":
        with open(os.path.join(work, "err")) as err:
            runs.fail("%s: exit code %d, output %r, errors %s" %
                   (what, code, output, err.read()[-2000:]))


def pixels(x, probe, work, shm, render):
    """The picture pixel for pixel at twice its size, then letterboxed in a window 76 pixels
    wider; through a shared segment exactly when the server offers MIT-SHM, which the system
    calls that attach one show, of the picture's size where the server scales it."""
    trace = os.path.join(work, "shm-trace")
    what = "with%s MIT-SHM, with%s RENDER" % ("" if shm else "out", "" if render else "out")
    program = start(x, ["strace", "-f", "-e", "trace=shmget,shmat", "-o", trace, probe,
                        "scene.tga", "512", "480", os.path.join(work, "keys")], work,
                    os.path.join(work, "tone.raw"))
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                              "the window")[0]
        twice = pictures.probe_picture(512, 480).enlarged(2)
        xserver.wait_for_screenshot(x, window, twice, runs.PICTURE_WAIT,
                              "the picture at twice its size " + what)
        x.run("xdotool", "windowsize", "--sync", window, "1100", "960")
        bar = bytes(38 * 3)
        wide = pictures.Picture(1100, 960, b"".join(
            bar + twice.rgb[y * 1024 * 3:(y + 1) * 1024 * 3] + bar for y in range(960)))
        xserver.wait_for_screenshot(x, window, wide, runs.PICTURE_WAIT,
                              "the picture letterboxed in 1100 x 960 " + what)
        quit_probe(x, program, window, work, what)
    with open(trace) as calls:
        lines = calls.read().splitlines()
    attached = sum(1 for line in lines if re.search(r"\bshmat\(", line))
    segments = [int(m.group(1)) for m in
                (re.search(r"\bshmget\(IPC_PRIVATE, (\d+)", line) for line in lines) if m]
    if shm and attached == 0:
        runs.fail("the window's pixels do not go through shared memory where the server has it")
    if not shm and attached != 0:
        runs.fail("the window attaches shared memory that the server does not offer")
    want = 512 * 480 * 4 if render else 1024 * 960 * 4
    if shm and (not segments or segments[0] != want):
        runs.fail("%s: the first segment is %s bytes, want %d" % (what, segments[:1], want))


def names_its_process_and_sleeps(x, probe, work):
    program = start(x, [probe, "scene.tga", "512", "480", os.path.join(work, "keys")], work,
                    os.path.join(work, "tone-idle.raw"))
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), runs.PICTURE_WAIT,
                              "the window")[0]
        xserver.wait_for_screenshot(x, window, pictures.probe_picture(512, 480).enlarged(2), runs.PICTURE_WAIT,
                              "the picture")
        pid = x.run("xdotool", "getwindowpid", window).stdout.strip()
        if pid != str(program.pid):
            runs.fail("_NET_WM_PID %r, want the program's %d" % (pid, program.pid))
        # The beeps, then the sound device's rest (it closes a second after the last tone).
        x.keys(window, "b")
        runs.wait_until(lambda: len(tones.tone_bursts(os.path.join(work, "tone-idle.raw"))) == 2,
                     runs.PICTURE_WAIT,
                     "the two beeps")
        time.sleep(1.5)
        tracer = subprocess.Popen(["strace", "-c", "-f", "-p", str(program.pid)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(IDLE_SECONDS)
        tracer.send_signal(signal.SIGINT)
        _, summary = tracer.communicate(timeout=20)
        calls = idle_calls(summary)
        if calls is None:
            runs.fail("strace could not watch the idle viewer: %s" % summary[-500:])
        if calls > IDLE_CALLS:
            runs.fail("the idle viewer made %d system calls in %d s, want at most %d:\n%s" %
                   (calls, IDLE_SECONDS, IDLE_CALLS, summary))
        # The sound device, closed while the viewer slept, opens again for the next beeps
        # (SDL's disk driver starts its file anew).
        sound = os.path.join(work, "tone-idle.raw")
        before = os.path.getsize(sound)
        x.keys(window, "b")
        runs.wait_until(lambda: os.path.getsize(sound) < before, runs.PICTURE_WAIT,
                     "the sound device opened again")
        bursts = runs.wait_until(lambda: len(tones.tone_bursts(sound)) >= 2 and tones.tone_bursts(sound),
                              20, "the two beeps after the idle wait")
        if len(bursts) != 2 or any(not tones.whole_beep(length) for _, length, _ in bursts):
            runs.fail("tones %s after the idle wait, want two of 200 ms" % bursts)
        quit_probe(x, program, window, work, "after the idle wait")


def idle_calls(summary):
    """The number of calls in strace -c's summary: its total line, 0 when it has none (no call
    at all), None when strace did not attach."""
    if "attached" not in summary:
        return None
    for line in summary.splitlines():
        fields = line.split()
        if fields and fields[-1] == "total":
            return int(fields[3])
    return 0


if __name__ == "__main__":
    main()
