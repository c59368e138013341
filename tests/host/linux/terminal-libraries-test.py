"""libchafa is loaded at the first terminal frame only: the header tool, a headless run and the
thumbnailer map neither libchafa nor the glib and pcre2 it brings (the dynamic loader's record
of the files it opens), while the viewer on a terminal (tmux) has libchafa mapped once its
picture stands.

    terminal-libraries-test.py PICTOR MARLET THUMBNAILER SAMPLES
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import panes  # noqa: E402
import pictures  # noqa: E402
import runs  # noqa: E402

LOADED_LATE = ("libchafa", "libglib", "libpcre2")


def files_opened(command, work):
    env = {k: e for k, e in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["LD_DEBUG"] = "files"
    got = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, cwd=work,
                         env=env, text=True, errors="replace")
    return [line for line in got.stderr.splitlines() if "file=" in line]


def main():
    pictor, marlet, thumbnailer, samples = sys.argv[1:5]
    with runs.work_directory() as work:
        scene = pictures.scene_picture()
        pictures.write_targa(os.path.join(work, "scene.tga"), scene)
        pictures.viewer_draws(pictor, work)
        programs = {
            "marlet": [marlet, "scene.tga"],
            "a headless pictor": [pictor, "scene.tga"],
            "the thumbnailer": [thumbnailer, os.path.join(samples, "scene.pic"), "out.png"],
        }
        for what, command in programs.items():
            opened = files_opened(command, work)
            if what == "the thumbnailer" and not os.path.exists(os.path.join(work, "out.png")):
                runs.fail("the thumbnailer made no thumbnail")
            if not opened:
                runs.skip("the dynamic loader keeps no record of the files it opens")
            late = [line for line in opened if any(name in line for name in LOADED_LATE)]
            if late:
                runs.fail("%s loads %s" % (what, late[0].strip()))

        tmux = panes.Tmux()
        try:
            tmux.start("view", 80, 24, runs.shell_words(pictor) + " scene.tga; exec sleep 600", work)
            panes.wait_for_cells(tmux, "view", pictures.expected_cells(pictures.board_screen(scene), 80, 24),
                             runs.PICTURE_WAIT,
                             "the picture on the terminal")
            pid = runs.child_pid(int(tmux.pane("view", "pane_pid")), "pictor") or int(
                tmux.pane("view", "pane_pid"))
            with open("/proc/%d/maps" % pid) as maps:
                if "libchafa" not in maps.read():
                    runs.fail("the terminal view shows its picture without libchafa mapped")
        finally:
            tmux.stop()
    print("terminal libraries: ok")


if __name__ == "__main__":
    main()
