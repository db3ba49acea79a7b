#!/usr/bin/env python3
"""Writes the six built-in bass riffs into src/data/riffs as mono 16-bit FLAC files.

Each riff is a plucked-string bass line rendered by a digital waveguide: a delay loop
tuned to the note with a frequency-dependent loss, excited by the shape of a finger or
pick pluck as a magnetic pickup sees it (the pluck and pickup positions notch the
harmonics, the pickup's coil and cable round off the top). Notes are laid on a circular
buffer one loop long, so the tail of the last note runs into the first and the file
loops without a seam. A fixed seed per riff makes every run write the same samples.

Every riff peaks at -14 dBFS. The engine matches the loudness of each IR, which
raises a riff's peaks by up to 11.3 dB through the built-in settings and monitor
modes at 44.1, 48 and 96 kHz; at -14 dBFS they reach the device at -2.7 dBFS at
most, 1.7 dB inside the -1 dBFS that tests/app/RiffHeadroomTests.cpp allows, so an
interface that clips at full scale never distorts them.

With --check, writes nothing and exits non-zero when a committed file's audio (the MD5
signature, rate, channel count, bit depth and length its FLAC header records) differs
from what this script renders; that needs no FLAC tools. Writing needs the flac encoder.

usage: make_riffs.py [--check] [folder]   (default folder: src/data/riffs)
"""
import array
import hashlib
import itertools
import math
import operator
import os
import random
import subprocess
import sys
import tempfile
import wave

RATE = 44100
PEAK = 10 ** (-14 / 20)       # every riff peaks at -14 dBFS: headroom for the convolver
BLOCK = 128                   # samples per step of the loop; the pitch may move between steps

# Tones: where the string is plucked and sensed (fractions of its length from the
# bridge), the pluck's width, the decay of the fundamental and of 1.5 kHz, and the
# pickup's resonance. The pick adds a short scrape at the attack.
FINGERS = dict(pluck=0.22, pickup=0.17, width_ms=1.6, decay_s=5.0, treble_decay_s=0.35,
               corner_hz=2600, q=1.2, scrape=0.0, vibrato_cents=0.0)
NECK = dict(pluck=0.30, pickup=0.20, width_ms=2.6, decay_s=7.0, treble_decay_s=0.2,
            corner_hz=2000, q=0.8, scrape=0.0, vibrato_cents=5.0)
PICK = dict(pluck=0.15, pickup=0.14, width_ms=0.6, decay_s=4.5, treble_decay_s=0.4,
            corner_hz=3400, q=1.6, scrape=0.06, vibrato_cents=0.0)

# A bar is a line of tokens "<note>:<sixteenths>": a pitch such as A1, F#1 or Bb2 (E1
# is 41.2 Hz), "-" for a rest, "x" for a ghost note (the last pitch muted by the
# fretting hand). A "!" after the length accents the note.
# file, title, tempo (quarter notes a minute), tone, share of each note held, seed, bars
RIFFS = [
    ("cptd.flac", "Copper Tide", 100, FINGERS, 0.8, 2901, [
        # Root-fifth groove over A, G, D and E.
        "A1:3! A1:1 E2:2 A1:2 -:1 A1:1 E2:2 A1:2 E2:2",
        "G1:3! G1:1 D2:2 G1:2 -:1 G1:1 D2:2 G1:2 D2:2",
        "D2:3! D2:1 A2:2 D2:2 -:1 D2:1 A2:2 D2:2 A1:2",
        "E1:3! E1:1 B1:2 E1:2 -:1 E1:1 B1:2 G#1:3 -:1",
    ]),
    ("slow-lantern-1.flac", "Slow Lantern 1", 72, NECK, 0.97, 2902, [
        # Sustained notes in D major, played near the neck.
        "D2:12! A1:4",
        "B1:8! F#1:8",
        "G1:12! D2:4",
        "A1:8! C#2:4 E2:3 -:1",
    ]),
    ("slow-lantern-2.flac", "Slow Lantern 2", 70, NECK, 0.95, 2903, [
        # E minor low on the E string, down to the open E.
        "E1:12! G1:4",
        "A1:8! G1:4 F#1:4",
        "E1:10! E1:2 B1:4",
        "C2:8! B1:4 F#1:3 -:1",
    ]),
    ("harbor-ash-1.flac", "Harbor of Ash 1", 126, PICK, 0.88, 2904, [
        # Picked rock eighths in A minor.
        "A1:2! A1:2 A1:2 A1:2 A1:2! A1:2 C2:2 A1:2",
        "A1:2! A1:2 A1:2 A1:2 G1:2! G1:2 E1:2 G1:2",
        "F1:2! F1:2 F1:2 F1:2 F1:2! F1:2 A1:2 F1:2",
        "G1:2! G1:2 G1:2 G1:2 G1:2! D2:2 B1:2 G1:2",
        "A1:2! A1:2 A1:2 A1:2 A1:2! A1:2 C2:2 A1:2",
        "A1:2! A1:2 A1:2 A1:2 C2:2! C2:2 D2:2 E2:2",
        "F2:2! F1:2 F1:2 F1:2 F1:2! F1:2 A1:2 C2:2",
        "G1:2! G1:2 G1:2 G1:2 D2:2! B1:2 G1:2 -:2",
    ]),
    ("harbor-ash-2.flac", "Harbor of Ash 2", 108, FINGERS, 0.75, 2905, [
        # Octaves with sixteenth pick-ups, a run up to G3 to close.
        "A1:2! A2:2 A1:1 A1:1 A2:2 A1:2! A2:2 A1:1 A2:1 A1:2",
        "C2:2! C3:2 C2:1 C2:1 C3:2 C2:2! C3:2 C2:1 C3:1 C2:2",
        "G1:2! G2:2 G1:1 G1:1 G2:2 G1:2! G2:2 G1:1 G2:1 G1:2",
        "D2:2! D3:2 D2:1 D2:1 D3:2 E3:2! F#3:2 G3:2 -:2",
    ]),
    ("glass-orchard.flac", "Glass Orchard", 98, FINGERS, 0.8, 2906, [
        # Fingerstyle sixteenths in G with ghost notes.
        "G1:2! x:1 G1:1 -:1 G2:1 x:1 F2:1 D2:2! x:1 Bb1:1 -:1 C2:1 x:1 C#2:1",
        "D2:2! x:1 D2:1 -:1 D3:1 x:1 C3:1 A2:2! x:1 F2:1 -:1 D2:1 x:1 F1:1",
        "C2:2! x:1 C2:1 -:1 C3:1 x:1 Bb2:1 G2:2! x:1 E2:1 -:1 F2:1 x:1 F#2:1",
        "G2:1! x:1 D2:1 x:1 G1:2 -:1 G1:1 x:1 Bb1:1 B1:1 x:1 D2:2! F1:1 F#1:1",
    ]),
]

NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(name):
    """Equal temperament from A4 = 440 Hz; "E1" is 41.2 Hz."""
    step = NOTE_STEPS[name[0]] + name[1:-1].count("#") - name[1:-1].count("b")
    midi = 12 * (int(name[-1]) + 1) + step
    return 440.0 * 2 ** ((midi - 69) / 12)


def notes_of(bars):
    """(start sixteenth, length in sixteenths, pitch name, accented, ghost) for each note."""
    notes, at, last = [], 0, None
    for bar in bars:
        for token in bar.split():
            name, length = token.split(":")
            accent = length.endswith("!")
            steps = int(length.rstrip("!"))
            if name == "x":
                notes.append((at, steps, last, False, True))
            elif name != "-":
                notes.append((at, steps, name, accent, False))
                last = name
            at += steps
        assert at % 16 == 0, bar
    return notes, at


def lowpass_resonance(signal, corner_hz, q):
    """The pickup's coil with the cable's capacitance: a resonant second-order low-pass."""
    w = 2 * math.pi * corner_hz / RATE
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    b0 = b2 = (1 - math.cos(w)) / 2 / a0
    b1 = (1 - math.cos(w)) / a0
    a1, a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for x in signal:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        out.append(y)
        x1, x2, y1, y2 = x, x1, y, y1
    return out


def excitation(period, tone, velocity, rng):
    """What the pickup would see of one pluck on a lossless string: the loop's input.

    A smooth step (the finger releasing the string) minus itself delayed by the pluck
    position gives the pluck's shape, 1/n harmonics notched at multiples of 1/pluck;
    the pickup position notches again and removes any DC.
    """
    width = max(2, round(tone["width_ms"] * 1e-3 * RATE * (1.3 - 0.3 * velocity)))
    pulse = [0.5 - 0.5 * math.cos(2 * math.pi * (i + 0.5) / width) for i in range(width)]
    total = sum(pulse)
    step, acc = [], 0.0
    for v in pulse:
        acc += v / total
        step.append(acc)
    pluck = round(period * tone["pluck"] * (1 + 0.05 * (rng.random() - 0.5)))
    pickup = round(period * tone["pickup"])
    length = width + pluck + pickup + 256
    step += [1.0] * (length - width)
    shape = [step[i] - (step[i - pluck] if i >= pluck else 0.0) for i in range(length)]
    sensed = [shape[i] - (shape[i - pickup] if i >= pickup else 0.0) for i in range(length)]
    return [velocity * v for v in lowpass_resonance(sensed, tone["corner_hz"], tone["q"])]


def string_loop(period, decay_s, treble_decay_s):
    """Gain, one-pole coefficient, whole delay and fraction of the loop for one period.

    Per pass the fundamental falls by its decay, 1.5 kHz by the treble decay (each a
    time to -60 dB). A one-pole low-pass sets the treble loss; its phase delay at the
    fundamental comes off the delay line, whose fraction linear interpolation gives.
    """
    seconds = period / RATE
    loss_low = 10 ** (-3 * seconds / decay_s)
    ratio = 10 ** (-3 * seconds / treble_decay_s) / loss_low
    w, w0 = 2 * math.pi * 1500 / RATE, 2 * math.pi / period
    # |alpha / (1 - pole e^-jw)| = ratio, solved for the pole.
    b = (1 - ratio * ratio * math.cos(w)) / (1 - ratio * ratio)
    pole = b - math.sqrt(b * b - 1)
    response = (1 - pole) / complex(1 - pole * math.cos(w0), pole * math.sin(w0))
    delay = period + math.atan2(response.imag, response.real) / w0
    whole = int(delay)
    return loss_low / abs(response), 1 - pole, whole, delay - whole


def pluck_note(f0, held, velocity, ghost, tone, rng):
    """One note: the string rings while held, then the fingers damp it."""
    sharp_cents = 8 * velocity                 # a hard pluck starts sharp and settles
    mute_s = 0.03 if ghost else 0.07           # decay time (-60 dB) once damped
    held = round(0.012 * RATE) if ghost else held
    length = held + round(mute_s * 1.4 * RATE)
    exc = excitation(RATE / f0, tone, velocity, rng)
    pad = int(RATE / 40) + 2                   # silence before the pluck, longer than the loop
    y = [0.0] * pad
    smoothed = 0.0
    n = 0
    while n < length:
        t = n / RATE
        cents = sharp_cents * math.exp(-t / 0.12)
        if t > 0.4:
            cents += tone["vibrato_cents"] * min(1.0, (t - 0.4) / 0.5) * math.sin(2 * math.pi * 5 * (t - 0.4))
        gain, alpha, whole, frac = string_loop(RATE / (f0 * 2 ** (cents / 1200)),
                                               tone["decay_s"], tone["treble_decay_s"])
        count = min(BLOCK, whole, length - n)
        at = pad + n - whole
        delayed = [(1 - frac) * p0 + frac * p1 for p0, p1 in zip(y[at:at + count], y[at - 1:at - 1 + count])]
        lowpassed = list(itertools.accumulate(delayed, lambda s, v: s + alpha * (v - s), initial=smoothed))[1:]
        smoothed = lowpassed[-1]
        y += [gain * v + e for v, e in zip(lowpassed, exc[n:n + count] + [0.0] * count)]
        n += count
    # The fingers damp the string: from the release on, a fast exponential decay.
    fall = itertools.accumulate(itertools.repeat(10 ** (-3 / (mute_s * RATE)), length - held), operator.mul, initial=1.0)
    out = y[pad:pad + held] + [v * f for v, f in zip(y[pad + held:], fall)]
    if tone["scrape"]:
        add_scrape(out, tone["scrape"] * velocity, rng)
    return out


def add_scrape(out, level, rng):
    """The pick leaving the string: a few milliseconds of differentiated noise."""
    last = 0.0
    for i in range(round(0.004 * RATE)):
        noise = rng.random() - 0.5
        out[i] += level * (noise - last) * math.exp(-i / (0.001 * RATE))
        last = noise


def render(tempo, tone, share, seed, bars):
    """The riff's samples as floats, one loop long, peaking at PEAK."""
    rng = random.Random(seed)
    notes, sixteenths = notes_of(bars)
    step = RATE * 60 / tempo / 4
    size = round(sixteenths * step)
    mix = [0.0] * size
    for at, steps, name, accent, ghost in notes:
        velocity = (0.3 if ghost else 1.0 if accent else 0.82) * (1 + 0.08 * (rng.random() - 0.5))
        start = round(at * step + 0.004 * RATE * rng.random())   # a little behind the beat
        held = round(steps * step * share)
        f0 = frequency(name)
        assert 41 <= f0 <= 200, name           # the bass range, E1 to G3
        note = pluck_note(f0, held, velocity, ghost, tone, rng)
        start %= size
        for part in (note[:size - start], note[size - start:]):
            mix[start:start + len(part)] = [a + b for a, b in zip(mix[start:start + len(part)], part)]
            start = 0
    mean = sum(mix) / size
    scale = PEAK / max(max(mix) - mean, mean - min(mix))
    return [(v - mean) * scale for v in mix]


def pcm16(samples):
    """Little-endian 16-bit samples (no clipping: the peak is -14 dB)."""
    values = array.array("h", map(round, map((32768.0).__mul__, samples)))
    if sys.byteorder == "big":
        values.byteswap()
    return values.tobytes()


def flac_signature(path):
    """(rate, channels, bits, length, MD5 of the samples) from a FLAC file's STREAMINFO."""
    with open(path, "rb") as f:
        head = f.read(42)
    if len(head) < 42 or head[:4] != b"fLaC" or head[4] & 0x7F != 0:
        return None
    info = head[8:42]
    packed = int.from_bytes(info[10:18], "big")
    rate = packed >> 44
    channels = ((packed >> 41) & 0x7) + 1
    bits = ((packed >> 36) & 0x1F) + 1
    length = packed & 0xFFFFFFFFF
    return rate, channels, bits, length, info[18:34]


def write_flac(path, pcm):
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "riff.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm)
        subprocess.run(["flac", "--silent", "--best", "--no-padding", "--force", "-o", path, wav], check=True)


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    folder = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "data", "riffs")
    stale = []
    for file, _, tempo, tone, share, seed, bars in RIFFS:
        pcm = pcm16(render(tempo, tone, share, seed, bars))
        path = os.path.join(folder, file)
        wanted = (RATE, 1, 16, len(pcm) // 2, hashlib.md5(pcm).digest())
        try:
            current = flac_signature(path)
        except OSError:
            current = None
        if current == wanted:
            continue
        if check:
            stale.append(file)
        else:
            os.makedirs(folder, exist_ok=True)
            write_flac(path, pcm)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
