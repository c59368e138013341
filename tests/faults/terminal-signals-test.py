"""SIGINT, SIGTERM and SIGHUP in the middle of a drawing and in the view loop after it, with
pictor on a real terminal (a tmux pane): each run ends by its signal, and the
terminal is back as it was: the settings (`stty -g`) as before the run, and, where the
picture's terminal view showed, the main screen with the cursor shown.

    terminal-signals-test.py PICTOR SLOW_READS SAMPLES

SLOW_READS is the preload library that makes every read of a regular file 100 ms slower, so
that the drawing of a 737 KB sample (read 64 KB at a time) lasts over a second, all the time with
the file open; the signal comes 0.3 s after the viewer has opened it. In the loop the signal
comes 0.3 s after the first drawing has closed the file: the statistics scan, some
milliseconds, is over by then, and the viewer waits for a key with the picture shown. Both
phases are checked again just before the signal is sent. When the terminal view is not
part of the build (the screen never turns to the alternate screen), the settings are checked
all the same and the test ends as skipped (exit code 77), naming what it could not check.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import panes  # noqa: E402
import runs  # noqa: E402

SKIP = runs.SKIP
fail = runs.fail
settings_written = runs.settings_written


def wait_until(check, timeout, what):
    return runs.wait_until(check, timeout, what, interval=0.02)


def child_of(parent, program):
    """The process id of parent's child that runs program, or None."""
    try:
        with open('/proc/%d/task/%d/children' % (parent, parent)) as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        return None
    for child in children:
        try:
            if os.readlink('/proc/%d/exe' % child) == program:
                return child
        except OSError:
            pass
    return None


def has_open(pid, path):
    """Whether the process holds path open: None once the process has ended."""
    try:
        descriptors = os.listdir('/proc/%d/fd' % pid)
    except OSError:
        return None
    for descriptor in descriptors:
        try:
            if os.readlink('/proc/%d/fd/%s' % (pid, descriptor)) == path:
                return True
        except OSError:
            pass
    return False


def run_case(tmux, name, pictor, slow_reads, picture, number, phase, work):
    """One run, ended by signal number in the given phase; gives whether the view showed."""
    for left in ('before', 'after'):
        if os.path.exists(os.path.join(work, left)):
            os.remove(os.path.join(work, left))
    command = panes.restore_shell("env -u DISPLAY -u WAYLAND_DISPLAY "
                              "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=%s %s" %
                              (runs.shell_words(runs.preload_path(slow_reads, work)),
                               runs.shell_words(pictor, picture)))
    tmux.start(name, 100, 40, command, work)
    shell = int(tmux.pane(name, 'pane_pid'))
    pid = wait_until(lambda: child_of(shell, pictor), 10, 'viewer process (%s)' % name)
    # A drawing holds the file open; the loop comes after the first drawing has closed it.
    path = os.path.join(work, picture)
    view_shown = False
    seen_open = False

    def ready():
        nonlocal view_shown, seen_open
        view_shown = view_shown or tmux.pane(name, 'alternate_on') == '1'
        held = has_open(pid, path)
        if held is None:
            fail('%s: the viewer ended before its signal' % name)
        seen_open = seen_open or held
        return held if phase == 'drawing' else seen_open and not held

    wait_until(ready, runs.PICTURE_WAIT, '%s under way (%s)' % (phase, name))
    time.sleep(0.3)
    if not ready():
        fail('%s: the %s was over before the signal' % (name, phase))
    if child_of(shell, pictor) != pid:
        fail('%s: the viewer ended before its signal' % name)
    # The viewer has the terminal in raw mode, else there would be nothing to restore.
    during = subprocess.run(['stty', '-g', '-F', tmux.pane(name, 'pane_tty')], check=True,
                            stdout=subprocess.PIPE, text=True).stdout
    with open(os.path.join(work, 'before')) as before:
        if before.read() == during:
            fail('%s: the terminal is not in raw mode while the viewer runs' % name)
    os.kill(pid, number)
    wait_until(lambda: 'exit %d' % (128 + number) in tmux.text(name), runs.PICTURE_WAIT,
               'end by signal %d (%s); the pane shows %r' % (number, name, tmux.text(name)))
    wait_until(lambda: settings_written(os.path.join(work, 'after')), 5, 'stty after ' + name)
    with open(os.path.join(work, 'before')) as before, open(os.path.join(work, 'after')) as after:
        if before.read() != after.read():
            fail('%s: terminal settings not restored' % name)
    if view_shown:
        if tmux.pane(name, 'alternate_on') != '0':
            fail('%s: still on the alternate screen' % name)
        if tmux.pane(name, 'cursor_flag') != '1':
            fail('%s: cursor still hidden' % name)
    tmux('kill-session', '-t', name)
    return view_shown


def main():
    pictor, slow_reads, samples = (os.path.realpath(a) for a in sys.argv[1:4])
    if shutil.which('tmux') is None:
        print('SKIPPED: tmux is not installed')
        return SKIP
    work = tempfile.mkdtemp(prefix='pictor-signals-')
    tmux = panes.Tmux()
    views = []
    try:
        # A session that outlives the cases: killing a case's session then never takes the
        # server down just as the next case starts one.
        tmux('new-session', '-d', '-s', 'keep', 'sleep 600')
        bench = os.path.join(samples, '..', 'bench', 'pictures')
        for phase, folder, picture in (('drawing', bench, 'stats-scattered.tga'),
                                       ('loop', samples, 'scene.tga')):
            shutil.copy(os.path.join(folder, picture), work)
            for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                name = '%s-%s' % (phase, signal.Signals(number).name)
                views.append(run_case(tmux, name, pictor, slow_reads, picture, number, phase,
                                      work))
    finally:
        tmux.stop()
        shutil.rmtree(work, ignore_errors=True)
    print('terminal settings restored after SIGINT, SIGTERM and SIGHUP in a drawing and in '
          'the view loop')
    if not any(views):
        print('SKIPPED: the terminal view is not part of this build (the screen never turned '
              'to the alternate screen), so the main screen and the cursor were not checked')
        return SKIP
    if not all(views):
        fail('the terminal view showed in some runs only')
    print('main screen and cursor restored as well')
    return 0


if __name__ == '__main__':
    sys.exit(main())
