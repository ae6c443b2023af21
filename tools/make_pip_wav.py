#!/usr/bin/env python3
"""Writes resources/pip.wav, the short beep of PIP: 880 Hz for 150 ms, 16-bit mono 22050 Hz,
with 10 ms fades so it does not click. Run from the repository root; only the standard
library is needed."""
import math
import struct
import sys
import wave

RATE = 22050
FREQ = 880.0
LENGTH = 0.150
FADE = 0.010
VOLUME = 0.5


def samples():
    n = int(RATE * LENGTH)
    fade = int(RATE * FADE)
    for i in range(n):
        envelope = min(1.0, i / fade, (n - 1 - i) / fade)
        yield int(32767 * VOLUME * envelope * math.sin(2 * math.pi * FREQ * i / RATE))


def main(path="resources/pip.wav"):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples()))


if __name__ == "__main__":
    main(*sys.argv[1:])
