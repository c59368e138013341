"""The layering check itself: on a small tree of its own it passes, and each planted include
that breaks a rule makes it fail, naming the file and the line; so does one planted in a copy of
the project's own code.

    check-includes-test.py CHECK_INCLUDES SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

CHECK = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])

# A tree that keeps every rule: each folder includes what it may.
CLEAN = {
    "platform/platform.h": '#include <cstdint>\n#include "machine/board-bus.h"\n',
    "machine/board-bus.h": "#include <cstdint>\n",
    "machine/board.cpp": '#include "machine/board-bus.h"\n#include <vector>\n',
    "common/view-state.h": '#include <string>\n#include "platform/platform.h"\n',
    "display/display-modes.h": '#include "platform/platform.h"\n',
    "viewer/view-loop.cpp": '#include "common/view-state.h"\n#include "display/display-modes.h"\n',
    "hdrtool/marlet.h": "#include <string_view>\n",
    "host/present/key-sequences.h": '#include "platform/platform.h"\n',
    "host/present/terminal/frames.h": '#include "host/present/key-sequences.h"\n'
                                      '#include "host/present/console/cp437.h"\n',
    "host/present/console/cp437.h": "#include <cstdint>\n",
    "host/files/files.h": '#include "platform/platform.h"\n',
    "host/sdl/window.cpp": '#include <SDL.h>\n#include "host/present/key-sequences.h"\n',
    "host/x11/window.cpp": '#include <X11/Xlib.h>\n#include "machine/board-bus.h"\n',
    "host/linux/linux-program.cpp": '#include <unistd.h>\n#include "host/sdl/window.h"\n'
                                    '#include "host/x11/window.h"\n#include "host/files/files.h"\n',
    "host/double/memory-files.cpp": '#include "host/files/files.h"\n',
    "apps/pictor-main.cpp": '#include "host/linux/linux-main.h"\n#include "viewer/pictor.h"\n'
                            '#include "common/view-state.h"\n',
    "host/thumbnail/thumbnail-host.cpp": '#include "host/files/files.h"\n',
    "tests/viewer/anything-test.cpp": '#include "host/sdl/window.h"\n#include "machine/board.h"\n',
}

# (what is planted: file -> text added, the words that the check's report must hold)
PLANTED = [
    ({"viewer/view-loop.cpp": '#include "host/sdl/window.h"\n'},
     "viewer/view-loop.cpp:3: viewer may not include host/sdl"),
    ({"viewer/view-loop.cpp": '#include "machine/board.h"\n'},
     "viewer/view-loop.cpp:3: viewer may not include machine"),
    ({"common/view-state.h": "#include <unistd.h>\n"},
     "common/view-state.h:3: common includes <unistd.h>"),
    ({"machine/board.cpp": '#include "platform/platform.h"\n'},
     "machine/board.cpp:3: machine may not include platform"),
    ({"machine/board.cpp": "#include <SDL.h>\n"},
     "machine/board.cpp:3: machine includes <SDL.h>"),
    ({"platform/platform.h": '#include "host/present/key-sequences.h"\n'},
     "platform/platform.h:3: platform may not include host/present"),
    ({"host/sdl/window.cpp": '#include "viewer/view-loop.h"\n'},
     "host/sdl/window.cpp:3: host/sdl may not include viewer"),
    ({"host/x11/window.cpp": '#include "common/view-state.h"\n'},
     "host/x11/window.cpp:3: host/x11 may not include common"),
    ({"host/present/key-sequences.h": '#include "host/linux/linux-main.h"\n'},
     "host/present/key-sequences.h:2: host/present may not include host/linux"),
    ({"apps/pictor-main.cpp": '#include "machine/board.h"\n'},
     "apps/pictor-main.cpp:4: apps may not include machine"),
    ({"host/present/key-sequences.h": '#include "host/files/files.h"\n'},
     "host/present/key-sequences.h:2: host/present may not include host/files"),
    ({"host/present/terminal/frames.h": '#include "host/x11/window.h"\n'},
     "host/present/terminal/frames.h:3: host/present/terminal may not include host/x11"),
    ({"host/present/console/cp437.h": '#include "host/present/terminal/frames.h"\n'},
     "folders include each other in a circle: host/present/console -> host/present/terminal"),
    ({"common/a.h": '#include "common/b.h"\n', "common/b.h": '#include "common/a.h"\n'},
     "files include each other in a circle: common/a.h -> common/b.h -> common/a.h"),
    ({"display/display-modes.h": '#include "viewer/view-loop.h"\n',
      "viewer/view-loop.h": "#include <cstdint>\n"},
     "folders include each other in a circle: display -> viewer -> display"),
    ({"thumbnails/thumbnail.cpp": "#include <cstdint>\n"},
     "the folder thumbnails has no layering rule"),
]


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "a") as out:
            out.write(text)


def run_check(root):
    got = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return got.returncode, got.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="pictor-layering-") as work:
        clean = os.path.join(work, "clean")
        write_tree(clean, CLEAN)
        code, report = run_check(clean)
        if code != 0:
            print("FAIL the clean tree does not pass:\n" + report)
            failures += 1
        for index, (plant, expected) in enumerate(PLANTED):
            tree = os.path.join(work, "planted-%d" % index)
            shutil.copytree(clean, tree)
            write_tree(tree, plant)
            code, report = run_check(tree)
            if code != 1 or expected not in report:
                print("FAIL planted %s: exit %d, want 1 and %r in:\n%s" %
                      (sorted(plant), code, expected, report))
                failures += 1
        # The project's own code with one forbidden include planted in the viewer.
        copy = os.path.join(work, "project")
        shutil.copytree(SOURCE, copy, ignore=shutil.ignore_patterns(
            "build*", ".git", "samples", "tests", "bench", "fuzz", "dist"))
        code, report = run_check(copy)
        if code != 0:
            print("FAIL the project's own code does not pass:\n" + report)
            failures += 1
        with open(os.path.join(copy, "viewer", "view-loop.cpp"), "a") as out:
            out.write('#include "host/sdl/window.h"\n')
        code, report = run_check(copy)
        if code != 1 or "viewer/view-loop.cpp:" not in report or "host/sdl" not in report:
            print("FAIL an include of the window planted in the viewer passes:\n" + report)
            failures += 1
    if failures:
        return 1
    print("the layering check passes a clean tree and fails on each of %d planted includes"
          % (len(PLANTED) + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
