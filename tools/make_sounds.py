#!/usr/bin/env python3
"""Synthesises the game's seven sound effects as short WAV files.

16-bit PCM, 44.1 kHz, mono, each under one second. Only the standard library
is used and the noise generator is seeded, so the same script writes the same
files byte for byte.

    tools/make_sounds.py [resource directory]   (default: resources/)
"""
import array
import math
import random
import sys
import wave
from pathlib import Path

RATE = 44100
PEAK = 0.7  # about -3 dBFS


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(buffer, samples, start_seconds, gain=1.0):
    """Adds samples into buffer from the given time on, growing it as needed."""
    start = int(start_seconds * RATE)
    end = start + len(samples)
    if end > len(buffer):
        buffer.extend([0.0] * (end - len(buffer)))
    for i, s in enumerate(samples):
        buffer[start + i] += gain * s


def bell(freq, seconds, decay, partials=((1.0, 1.0), (2.0, 0.35), (3.0, 0.12)), attack=0.004):
    """A struck tone: a few partials with an exponential decay and a short attack."""
    out = []
    for n in range(int(seconds * RATE)):
        t = n / RATE
        env = math.exp(-t / decay) * min(1.0, t / attack)
        v = 0.0
        for ratio, amp in partials:
            v += amp * math.sin(2 * math.pi * freq * ratio * t) * math.exp(-t * (ratio - 1) * 3)
        out.append(env * v)
    return out


def fade_out(samples, seconds=0.01):
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[len(samples) - n + i] *= 1.0 - (i + 1) / n
    return samples


def normalise(samples, peak=PEAK):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def click():
    # A wooden tile tapping the board: two damped partials and a breath of noise.
    rng = random.Random(1)
    out = []
    for n in range(int(0.045 * RATE)):
        t = n / RATE
        body = math.sin(2 * math.pi * 1150 * t) * math.exp(-t / 0.006)
        ring = 0.4 * math.sin(2 * math.pi * 2900 * t) * math.exp(-t / 0.003)
        tick = 0.25 * rng.uniform(-1, 1) * math.exp(-t / 0.0012)
        out.append((body + ring + tick) * min(1.0, t / 0.0005))
    return fade_out(out, 0.005)


def puff():
    # A soft puff of air: noise through a low-pass filter whose cut-off falls.
    rng = random.Random(2)
    out, low = [], 0.0
    length = 0.38
    for n in range(int(length * RATE)):
        t = n / RATE
        cutoff = 2500 * math.exp(-t / 0.12) + 200
        alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        low += alpha * (rng.uniform(-1, 1) - low)
        env = min(1.0, t / 0.02) * math.exp(-t / 0.09)
        out.append(low * env)
    return fade_out(out)


def home():
    # Two rising chime notes: a little "you made it".
    out = silence(0.6)
    mix_into(out, bell(659.25, 0.45, 0.16), 0.0)
    mix_into(out, bell(987.77, 0.48, 0.2), 0.12)
    return fade_out(out[: int(0.6 * RATE)])


def magic():
    # A sparkling run up a major chord with a shimmer on top.
    out = silence(0.9)
    notes = (1046.5, 1318.5, 1568.0, 2093.0, 2637.0)
    for i, f in enumerate(notes):
        mix_into(out, bell(f, 0.5, 0.12 + 0.03 * i, ((1.0, 1.0), (2.0, 0.2))), 0.065 * i, 0.8)
    shimmer = []
    for n in range(int(0.6 * RATE)):
        t = n / RATE
        f = 3136.0 * (1 + 0.004 * math.sin(2 * math.pi * 7 * t))
        shimmer.append(math.sin(2 * math.pi * f * t) * math.exp(-t / 0.2) * min(1.0, t / 0.05))
    mix_into(out, shimmer, 0.3, 0.25)
    return fade_out(out[: int(0.9 * RATE)], 0.05)


def gong():
    # A low gong: inharmonic partials that die away at different rates.
    partials = ((1.0, 1.0, 0.5), (1.48, 0.6, 0.35), (2.03, 0.45, 0.3), (2.74, 0.3, 0.22), (3.56, 0.2, 0.15))
    out = []
    base = 110.0
    for n in range(int(0.95 * RATE)):
        t = n / RATE
        attack = min(1.0, t / 0.012)
        v = sum(a * math.sin(2 * math.pi * base * r * t) * math.exp(-t / d) for r, a, d in partials)
        out.append(attack * v)
    return fade_out(out, 0.15)


def win():
    # A short fanfare: three notes of a major chord, then the octave held.
    def note(freq, seconds, decay):
        out = []
        for n in range(int(seconds * RATE)):
            t = n / RATE
            env = min(1.0, t / 0.008) * math.exp(-t / decay)
            v = sum(math.sin(2 * math.pi * freq * k * t) / (k * k) for k in (1, 3, 5))
            out.append(env * v)
        return out

    out = silence(0.9)
    mix_into(out, note(523.25, 0.2, 0.12), 0.0)
    mix_into(out, note(659.25, 0.2, 0.12), 0.11)
    mix_into(out, note(783.99, 0.2, 0.12), 0.22)
    mix_into(out, note(1046.5, 0.56, 0.25), 0.33)
    mix_into(out, note(1318.5, 0.56, 0.22), 0.33, 0.4)
    return fade_out(out[: int(0.9 * RATE)], 0.08)


def chat_message():
    # A friendly two-note pop for an incoming message.
    out = silence(0.28)
    mix_into(out, bell(783.99, 0.14, 0.045, ((1.0, 1.0), (2.0, 0.25))), 0.0)
    mix_into(out, bell(1174.7, 0.2, 0.06, ((1.0, 1.0), (2.0, 0.25))), 0.08)
    return fade_out(out[: int(0.28 * RATE)])


SOUNDS = {
    "Sounds/click.wav": click,
    "Sounds/puff.wav": puff,
    "Sounds/home.wav": home,
    "magic.wav": magic,
    "gong.wav": gong,
    "win.wav": win,
    "chatMessage.wav": chat_message,
}


def write_wav(path, samples):
    pcm = array.array("h", (max(-32767, min(32767, round(s * 32767))) for s in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources"
    for name, make in SOUNDS.items():
        samples = normalise(make())
        assert len(samples) < RATE, name
        write_wav(root / name, samples)
        print(f"make_sounds: {name} {len(samples) / RATE * 1000:.0f} ms")


if __name__ == "__main__":
    main()
