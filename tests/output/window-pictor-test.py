"""The viewer's window for real: pictor under Xvfb on a Targa picture. The picture pixel by
pixel at the window's scale, two beeps when the statistics are complete, R (red hidden) and C
(full colour again) typed in the window, then Q: the window closes and the report is printed.

    window-pictor-test.py PICTOR CLOSE-WINDOW
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import view_checks as v  # noqa: E402


def main():
    pictor, close_window = sys.argv[1], sys.argv[2]
    with v.work_directory() as work:
        scene = v.scene_picture()
        v.write_targa(os.path.join(work, "scene.tga"), scene)
        v.viewer_draws(pictor, work)
        x = v.XServer(1280, 1024)
        try:
            view_and_quit(x, pictor, work, scene)
            close_counts_as_esc(x, pictor, close_window, work)
        finally:
            x.stop()
    print("window pictor: ok")


def start(x, pictor, work, sound):
    out = open(os.path.join(work, "out"), "w")
    err = open(os.path.join(work, "err"), "w")
    # Standard input stays open and silent: while the window is open it is not read anyway.
    program = subprocess.Popen([pictor, "scene.tga"], env=v.disk_audio(x.env, sound),
                               stdin=subprocess.PIPE, stdout=out, stderr=err, cwd=work)
    out.close()
    err.close()
    return program


def view_and_quit(x, pictor, work, scene):
    sound = os.path.join(work, "tone.raw")
    program = start(x, pictor, work, sound)
    try:
        window = v.wait_until(lambda: x.windows("^Pictor - scene.tga$"), 20, "the window")[0]
        if x.window_size(window) != (1024, 960):
            v.fail("window size %s, want 1024x960 (512 x 480 twice)" % (x.window_size(window),))
        v.wait_for_screenshot(x, window, v.board_screen(scene).enlarged(2), 20,
                              "the drawn picture at twice its size")
        bursts = v.wait_until(lambda: len(v.tone_bursts(sound)) >= 2 and v.tone_bursts(sound),
                              20, "the two beeps of the completed statistics")
        if len(bursts) != 2 or any(not 100 <= length <= 300 or not 430 <= hertz <= 450
                                   for _, length, hertz in bursts):
            v.fail("tones %s, want two of 440 Hz, about 200 ms" % bursts)

        x.keys(window, "r")
        no_red = scene.mapped(lambda r, g, b: (0, g, b))
        v.wait_for_screenshot(x, window, v.board_screen(no_red).enlarged(2), 20,
                              "the picture without red after R")
        x.keys(window, "c")
        v.wait_for_screenshot(x, window, v.board_screen(scene).enlarged(2), 20,
                              "the picture in full colour again after C")
        x.keys(window, "q")
        code = program.wait(20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    with open(os.path.join(work, "out"), encoding="utf-8", errors="replace") as out:
        report = out.read()
    if code != 0:
        v.fail("exit code %d after Q; stdout %r" % (code, report))
    if "scene.tga" not in report or "320x200" not in report:
        v.fail("no statistics report after Q: %r" % report)
    with open(os.path.join(work, "err"), encoding="utf-8", errors="replace") as err:
        errors = err.read()
    if errors:
        v.fail("standard error is not empty: %r" % errors[-2000:])
    if x.windows("^Pictor - "):
        v.fail("the window is still open after the return to text mode")


def close_counts_as_esc(x, pictor, close_window, work):
    sound = os.path.join(work, "tone2.raw")
    program = start(x, pictor, work, sound)
    try:
        window = v.wait_until(lambda: x.windows("^Pictor - scene.tga$"), 20, "the window")[0]
        v.wait_for_screenshot(x, window, v.board_screen(v.scene_picture()).enlarged(2), 20,
                              "the drawn picture")
        # After the beeps, so that the statistics are complete and the report follows.
        v.wait_until(lambda: len(v.tone_bursts(sound)) >= 2, 20, "the two beeps")
        subprocess.run([close_window, window], env=x.env, check=True)
        code = program.wait(20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    with open(os.path.join(work, "out"), encoding="utf-8", errors="replace") as out:
        report = out.read()
    if code != 0 or "320x200" not in report:
        v.fail("exit code %d and no report after the window was closed: %r" % (code, report))
    if x.windows("^Pictor - "):
        v.fail("the window is still open after it was closed")


if __name__ == "__main__":
    main()
