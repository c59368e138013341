"""The window for real, on a picture of the test's own choosing: view-probe under Xvfb. The
window's title and size, its picture pixel by pixel at the whole-factor scale, the keys typed in
it, a new picture, letterboxing after a resize, the two beeps (each its whole 200 ms, the pause
between them on top), and closing it as Esc. Then a picture drawn slowly, which the window shows
row by row.

    window-probe-test.py VIEW-PROBE CLOSE-WINDOW
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import pictures  # noqa: E402
import runs  # noqa: E402
import tones  # noqa: E402
import xserver  # noqa: E402


def main():
    probe, close_window = sys.argv[1], sys.argv[2]
    x = xserver.XServer(1280, 1024)
    try:
        with runs.work_directory() as work:
            run(x, probe, close_window, work)
        with runs.work_directory() as work:
            row_by_row(x, probe, work)
    finally:
        x.stop()


def run(x, probe, close_window, work):
    key_log = os.path.join(work, "keys")
    sound = os.path.join(work, "tone.raw")
    with open(os.path.join(work, "out"), "w") as out, open(os.path.join(work, "err"), "w") as err:
        program = subprocess.Popen([probe, "scene.tga", "512", "480", key_log],
                                   env=tones.disk_audio(x.env, sound), stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err, cwd=work)
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - scene.tga$"), 10, "the window")[0]
        # 512 × 480 twice fits 1280 × 1024 less the frame's allowance; three times does not.
        if x.window_size(window) != (1024, 960):
            runs.fail("window size %s, want 1024x960" % (x.window_size(window),))
        xserver.wait_for_screenshot(x, window, pictures.probe_picture(512, 480).enlarged(2), 10,
                              "the picture at twice its size")

        x.keys(window, "r", "shift+r", "Left", "F1", "ctrl+c", "Return", "Tab", "adiaeresis",
               "n")
        xserver.wait_for_screenshot(x, window, pictures.probe_picture(512, 480, True).enlarged(2), 10,
                              "the new picture")

        # A window of another shape: the picture keeps its aspect, with black bars beside it.
        x.run("xdotool", "windowsize", "--sync", window, "700", "500")
        negative = pictures.probe_picture(512, 480, True)

        def letterboxed():
            shot = x.screenshot(window)
            if shot is None or (shot.width, shot.height) != (700, 500):
                return False
            # Letterbox(512, 480, 700, 500): 533 × 500 at column 83.
            for y in range(0, 500, 7):
                row = [shot.at(column, y) for column in range(700)]
                if any(c != (0, 0, 0) for c in row[:83] + row[616:]):
                    return False
                if any(c == (0, 0, 0) for c in row[84:615]):
                    return False
            # Nearest pixel: the centre shows one of the picture's pixels near its centre
            # (renderers round the half-way case either way).
            centre = shot.at(83 + 533 // 2, 250)
            return any(centre == negative.at(column, row)
                       for column in range(254, 259) for row in range(238, 243))

        runs.wait_until(letterboxed, 10, "the letterboxed picture after the resize", 0.2)

        x.keys(window, "b")
        bursts = runs.wait_until(lambda: len(tones.tone_bursts(sound)) == 2 and tones.tone_bursts(sound),
                              10, "two tones in the sound file")
        for start, length, hertz in bursts:
            if not (tones.whole_beep(length) and 430 <= hertz <= 450):
                runs.fail("tones %s, want two of 440 Hz and 200 ms" % bursts)
        gap = bursts[1][0] - bursts[0][0] - bursts[0][1]
        if not 20 <= gap <= 80:
            runs.fail("tones %s: the pause between them is %.0f ms" % (bursts, gap))

        # Closing the window counts as Esc.
        subprocess.run([close_window, window], env=x.env, check=True)
        code = program.wait(10)
    with open(os.path.join(work, "out")) as out:
        output = out.read()
    with open(key_log) as keys:
        logged = keys.read().split()
    want = "72 52 00 4b 00 3b 03 0d 09 84 6e 62 1b".split()
    if logged != want:
        runs.fail("keys %s, want %s" % (logged, want))
    if code != 0 or output != "probe done\n":
        with open(os.path.join(work, "err")) as err:
            runs.fail("exit code %d, output %r, errors %s" % (code, output, err.read()[-3000:]))
    if x.windows("^Pictor - "):
        runs.fail("the window is still there after the return to text mode")
    print("window probe: ok")


def row_by_row(x, probe, work):
    """One row every 4 ms: the window opens while the picture is being drawn and shows the rows
    drawn so far, black below them, then the whole picture."""
    key_log = os.path.join(work, "keys")
    with open(os.path.join(work, "out"), "w") as out, open(os.path.join(work, "err"), "w") as err:
        program = subprocess.Popen([probe, "slow.tga", "512", "480", key_log, "4"],
                                   env=tones.disk_audio(x.env, os.path.join(work, "tone.raw")),
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=err, cwd=work)
    whole = pictures.probe_picture(512, 480).enlarged(2)
    with runs.Killed(program):
        window = runs.wait_until(lambda: x.windows("^Pictor - slow.tga$"), 10, "the window")[0]

        def part_drawn():
            shot = x.screenshot(window)
            if shot is None or (shot.width, shot.height) != (1024, 960):
                return False
            # The top row as drawn, the bottom one still black.
            top = shot.rgb[:1024 * 3] == whole.rgb[:1024 * 3]
            bottom = not any(shot.rgb[959 * 1024 * 3:])
            return top and bottom

        runs.wait_until(part_drawn, 10, "a part of the picture while it is being drawn", 0.05)
        xserver.wait_for_screenshot(x, window, whole, 10, "the whole picture once drawn")
        subprocess.run(["xdotool", "windowclose", window], env=x.env, check=True)
        code = program.wait(10)
    with open(os.path.join(work, "out")) as out:
        output = out.read()
    if code != 0 or output != "probe done\n":
        with open(os.path.join(work, "err")) as err:
            runs.fail("slow picture: exit code %d, output %r, errors %s" %
                   (code, output, err.read()[-3000:]))
    print("window probe, row by row: ok")


if __name__ == "__main__":
    main()
