"""The window's tone, as SDL's disk audio driver writes it (signed 16-bit samples, one
channel)."""

import struct


def whole_beep(length):
    """A beep of 200 ms sounded whole (length in ms): never cut short; on a loaded machine the
    real-time wait before the tone is switched off may end some milliseconds late."""
    return 195 <= length <= 230


def tone_bursts(path, rate=48000):
    """[(start ms, length ms, hertz)] of the stretches of sound in the file that have ended:
    a tenth of a second of silence has followed them."""
    try:
        with open(path, "rb") as sound:
            data = sound.read()
    except OSError:
        return []
    samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    quiet = rate * 5 // 1000  # a pause longer than this ends a burst
    bursts = []
    start = last = None
    for i, value in enumerate(samples):
        if value != 0:
            if start is None or i - last > quiet:
                if start is not None:
                    bursts.append((start, last))
                start = i
            last = i
    if start is not None and len(samples) - last > rate // 10:
        bursts.append((start, last))
    found = []
    for a, b in bursts:
        flips = sum(1 for i in range(a + 1, b + 1) if (samples[i] > 0) != (samples[i - 1] > 0))
        length = (b - a + 1) / rate
        found.append((a * 1000 / rate, length * 1000, flips / 2 / length if length else 0))
    return found


def disk_audio(env, path):
    env = dict(env)
    env["SDL_AUDIODRIVER"] = "disk"
    env["SDL_DISKAUDIOFILE"] = path
    return env
