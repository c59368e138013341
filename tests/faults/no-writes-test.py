"""No run writes any file: both programs under strace, through every way a run ends (normal end
with the report or the header list, re-drawings and the grey conversion from keys, the usage,
a fatal line, an abort, a run-time I/O error), must make no system call that creates, changes
or removes a file: no open for writing, creating, truncating or appending outside /dev, and no
creat, unlink, rename, mkdir, rmdir, link, symlink, mknod, truncate, chmod, chown or utime call.
Where Xvfb and xdotool are installed, window runs too (on a private X server, with the sound
that the window finds): one ended by Q typed in the window, one whose window another client
destroys after the beeps.

    no-writes-test.py PICTOR MARLET SAMPLES

Skipped (exit code 77) when strace is not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import runs  # noqa: E402
import xserver  # noqa: E402

SKIP = runs.SKIP
CHANGING_CALLS = re.compile(
    r'^\d+\s+(creat|unlink|unlinkat|rename|renameat|renameat2|mkdir|mkdirat|rmdir|link|'
    r'linkat|symlink|symlinkat|mknod|mknodat|truncate|ftruncate|chmod|fchmod|fchmodat|chown|'
    r'fchown|fchownat|lchown|utime|utimes|utimensat|futimesat)\(')
OPEN = re.compile(r'^\d+\s+(?:open|openat|openat2)\((?:[^,]+, )?"([^"]*)", ([A-Z_|]+)')
WRITING_FLAGS = ('O_WRONLY', 'O_RDWR', 'O_CREAT', 'O_TRUNC', 'O_APPEND')
TRACED = '%file,ftruncate,fchmod,fchown'


def start_x_server():
    """A private Xvfb and its display name, or (None, None) without Xvfb or xdotool."""
    if not runs.have_tools('Xvfb', 'xdotool'):
        return None, None
    return xserver.start_xvfb(1280, 1024)


def main():
    pictor, marlet, samples = (os.path.realpath(a) for a in sys.argv[1:4])
    if shutil.which('strace') is None:
        print('SKIPPED: strace is not installed')
        return SKIP
    work = tempfile.mkdtemp(prefix='pictor-no-writes-')
    try:
        with open(os.path.join(work, 'short.tga'), 'wb') as f:
            with open(os.path.join(samples, 'scene.tga'), 'rb') as scene:
                f.write(scene.read()[:5000])
        # (name, program and arguments, the keys as a shell command that writes them)
        cases = [
            ('pictor %s' % name, [pictor, os.path.join(samples, name)], None)
            for name in ('scene.tga', 'scene-rle-map.tga', 'scene-16.tga', 'scene.raw',
                         'scene.pic', 'scene.pxl')
        ] + [
            ('pictor keys', [pictor, os.path.join(samples, 'scene6.raw')],
             'sleep 0.5; printf 6; sleep 0.3; printf r; sleep 0.3; printf c; sleep 0.3; '
             'printf c; sleep 0.3; printf 8; sleep 0.3; printf q'),
            ('pictor abort', [pictor, os.path.join(samples, 'scene.tga')], 'printf q'),
            ('pictor usage', [pictor], None),
            ('pictor missing file', [pictor, os.path.join(work, 'missing.tga')], None),
            ('pictor short file', [pictor, os.path.join(work, 'short.tga')], None),
            ('marlet', [marlet, os.path.join(samples, 'scene-map.tga')], None),
            ('marlet usage', [marlet], None),
            ('marlet short file', [marlet, os.path.join(work, 'short.tga')], None),
        ]
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
        server, display = start_x_server()
        if server is None:
            print('window runs left out: Xvfb or xdotool is not installed')
        else:
            window = os.path.join(samples, 'scene.tga')
            # (name, program and arguments, the keys as a shell command, the environment)
            find = "xdotool search --sync --onlyvisible --name '^Pictor - '"
            cases += [
                ('pictor window, Q', [pictor, window],
                 '%s windowfocus --sync key q >/dev/null' % find),
                ('pictor window, destroyed after the beeps', [pictor, window],
                 '%s sleep 4 windowclose >/dev/null' % find),
            ]
            window_env = dict(env, DISPLAY=display)
        failures = 0
        for index, (name, command, keys) in enumerate(cases):
            log = os.path.join(work, 'trace-%d' % index)
            traced = ['strace', '-f', '-qq', '-e', 'trace=' + TRACED, '-o', log] + command
            shell = runs.shell_words(*traced)
            if keys is not None:
                shell = '(%s) | %s' % (keys, shell)
            else:
                shell += ' < /dev/null'
            windowed = name.startswith('pictor window')
            if windowed:
                # The keys come from the window, typed by another client.
                shell = 'DISPLAY=%s; export DISPLAY; (%s) & %s < /dev/null; wait' % (
                    display, keys, runs.shell_words(*traced))
            result = subprocess.run(['sh', '-c', shell], cwd=work,
                                    env=window_env if windowed else env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    timeout=120)
            if result.returncode < 0 or not os.path.exists(log):
                print('FAIL %s: did not run (%r)' % (name, result.stderr[-300:]))
                failures += 1
                continue
            with open(log) as f:
                for line in f:
                    opened = OPEN.match(line)
                    writing = opened and any(flag in opened.group(2).split('|')
                                             for flag in WRITING_FLAGS)
                    if (writing and not opened.group(1).startswith('/dev/')) or \
                            CHANGING_CALLS.match(line):
                        print('FAIL %s: %s' % (name, line.strip()))
                        failures += 1
        left = sorted(set(os.listdir(work)) - {'short.tga'} -
                      {'trace-%d' % i for i in range(len(cases))})
        if left:
            print('FAIL files appeared in the working folder: %s' % left)
            failures += 1
    finally:
        if 'server' in locals() and server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print('%d runs of pictor and marlet, no file written' % len(cases))
    return 0


if __name__ == '__main__':
    sys.exit(main())
