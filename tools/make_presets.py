#!/usr/bin/env python3
"""Writes the 40 built-in preset files into src/data.

Each file is the preset's name line, its style line, then the preset text of its
setting in the writer's canonical layout. With --check, writes nothing and exits
non-zero when any file in the folder differs from what this script would write.

usage: make_presets.py [--check] [folder]   (default folder: src/data)
"""
import os
import sys

# file, name, style, box, back, horn on, horn dB, blend, mic A, mic B
# A microphone is (model, x, y, distance, angle); mic B adds its shift, None means
# "off with the member defaults", and "noshift" leaves the shift line out.
OFF = None
PRESETS = [
    ("blues-09-1x12-porch.toml", "BLUES · 1x12 PORCH", "Blues", "1x12-round", "ported", False, -12, "0.000",
     ("ribbon", "0.200", "0.000", "0.150", "0.0"), OFF),
    ("blues-04-1x12-tavern.toml", "BLUES · 1x12 TAVERN", "Blues", "1x12-round", "open", False, -12, "0.000",
     ("re20", "0.350", "0.000", "0.064", "0.0"), OFF),
    ("blues-01-1x15-fliptop.toml", "BLUES · 1x15 FLIPTOP", "Blues", "1x15-classic", "closed", False, -12, "0.000",
     ("u47", "0.350", "0.000", "0.100", "0.0"), OFF),
    ("blues-07-1x15-midnight.toml", "BLUES · 1x15 MIDNIGHT", "Blues", "1x15-classic", "ported", False, -12, "0.000",
     ("u47", "0.350", "0.000", "0.150", "0.0"), OFF),
    ("blues-06-2x10-shuffle.toml", "BLUES · 2x10 SHUFFLE", "Blues", "2x10-round", "closed", False, -12, "0.400",
     ("md421", "0.400", "-0.150", "0.040", "0.0"), ("u87", "-0.200", "0.000", "0.300", "0.0", "0.000")),
    ("blues-05-2x12-bayou.toml", "BLUES · 2x12 BAYOU", "Blues", "2x12-round", "open", False, -12, "0.000",
     ("u47", "0.000", "0.000", "0.200", "0.0"), OFF),
    ("blues-08-2x15-rambler.toml", "BLUES · 2x15 RAMBLER", "Blues", "2x15-light", "closed", False, -12, "0.500",
     ("re20", "0.450", "0.150", "0.064", "0.0"), ("u47", "0.000", "0.000", "0.280", "0.0", "0.000")),
    ("blues-02-2x15-southside.toml", "BLUES · 2x15 SOUTHSIDE", "Blues", "2x15-light", "ported", False, -12, "0.400",
     ("re20", "0.300", "0.100", "0.080", "0.0"), ("ribbon", "-0.225", "-0.275", "0.300", "0.0", "0.000")),
    ("blues-10-4x10-maxwell.toml", "BLUES · 4x10 MAXWELL", "Blues", "4x10-classic", "closed", False, -12, "0.450",
     ("re20", "0.300", "0.000", "0.040", "0.0"), ("ribbon", "-0.200", "0.000", "0.300", "0.0", "0.000")),
    ("blues-03-4x10-tweed.toml", "BLUES · 4x10 TWEED", "Blues", "4x10-classic", "open", False, -12, "0.350",
     ("ribbon", "0.500", "0.000", "0.150", "0.0"), ("md421", "0.250", "0.000", "0.030", "0.0", "0.000")),
    ("modern-18-1x15-extended.toml", "METAL · 1x15 EXTENDED", "Metal", "1x15-classic", "ported", True, 0, "0.500",
     ("u87", "0.600", "0.300", "0.060", "0.0"), "noshift"),
    ("metal-16-1x15-sludge.toml", "METAL · 1x15 SLUDGE", "Metal", "1x15-classic", "closed", True, -6, "0.350",
     ("md421", "0.600", "0.150", "0.040", "0.0"), ("re20", "-0.300", "0.350", "0.237", "0.0", "0.000")),
    ("metal-09-2x10-bite.toml", "METAL · 2x10 BITE", "Metal", "2x10-round", "closed", True, 0, "0.400",
     ("sm57", "0.300", "0.000", "0.020", "0.0"), ("md421", "-0.375", "0.000", "0.066", "0.0", "-0.075")),
    ("metal-14-2x12-torque.toml", "METAL · 2x12 TORQUE", "Metal", "2x12-round", "closed", True, 0, "0.500",
     ("sm57", "0.200", "0.000", "0.048", "0.0"), ("re20", "-0.525", "-0.075", "0.124", "0.0", "-0.075")),
    ("metal-18-2x15-titan.toml", "METAL · 2x15 TITAN", "Metal", "2x15-light", "closed", True, -6, "0.150",
     ("md421", "0.600", "0.300", "0.040", "0.0"), ("u87", "-0.975", "0.275", "0.180", "0.0", "0.025")),
    ("modern-02-4x10-sheen.toml", "METAL · 4x10 SHEEN", "Metal", "4x10-classic", "closed", True, 0, "0.500",
     ("u87", "-0.600", "0.300", "0.080", "0.0"), OFF),
    ("modern-13-4x6-neo.toml", "METAL · 4x6 NEO", "Metal", "4x6-neo", "ported", True, 0, "0.500",
     ("md421", "-0.600", "0.000", "0.024", "25.0"), OFF),
    ("metal-13-6x10-forge.toml", "METAL · 6x10 FORGE", "Metal", "6x10-classic", "ported", True, 0, "0.300",
     ("re20", "0.350", "0.150", "0.050", "0.0"), ("sm57", "0.000", "0.000", "0.050", "0.0", "0.000")),
    ("metal-03-8x10-doom.toml", "METAL · 8x10 DOOM", "Metal", "8x10-classic", "closed", True, -6, "0.350",
     ("md421", "0.600", "-0.150", "0.032", "0.0"), ("re20", "0.225", "-0.425", "0.126", "0.0", "0.000")),
    ("metal-04-8x10-steel.toml", "METAL · 8x10 STEEL", "Metal", "8x10-classic", "closed", True, 0, "0.300",
     ("d112", "0.350", "-0.150", "0.050", "0.0"), ("sm57", "0.000", "0.000", "0.050", "0.0", "0.000")),
    ("punk-17-1x12-squat.toml", "PUNK · 1x12 SQUAT", "Punk", "1x12-round", "ported", False, -12, "0.500",
     ("re20", "0.000", "0.000", "0.050", "0.0"), OFF),
    ("punk-16-1x15-pit.toml", "PUNK · 1x15 PIT", "Punk", "1x15-classic", "ported", True, -12, "0.350",
     ("md421", "0.450", "0.000", "0.030", "0.0"), ("sm57", "0.000", "0.275", "0.072", "0.0", "0.000")),
    ("punk-07-2x10-gutter.toml", "PUNK · 2x10 GUTTER", "Punk", "2x10-round", "closed", False, -12, "0.500",
     ("md421", "0.750", "0.000", "0.030", "15.0"), OFF),
    ("punk-09-2x12-thrash.toml", "PUNK · 2x12 THRASH", "Punk", "2x12-round", "ported", False, -12, "0.500",
     ("md421", "0.250", "0.000", "0.030", "0.0"), OFF),
    ("punk-18-2x15-dirt.toml", "PUNK · 2x15 DIRT", "Punk", "2x15-light", "ported", True, -12, "0.300",
     ("md421", "0.300", "0.000", "0.030", "0.0"), ("re20", "-0.075", "-0.350", "0.112", "0.0", "0.000")),
    ("punk-01-4x10-raw.toml", "PUNK · 4x10 RAW", "Punk", "4x10-classic", "closed", False, -12, "0.500",
     ("md421", "0.000", "0.000", "0.030", "0.0"), OFF),
    ("punk-03-4x10-spit.toml", "PUNK · 4x10 SPIT", "Punk", "4x10-classic", "closed", False, -12, "0.500",
     ("md421", "0.500", "0.000", "0.020", "0.0"), "noshift"),
    ("punk-19-4x6-box.toml", "PUNK · 4x6 BOX", "Punk", "4x6-neo", "ported", False, -12, "0.500",
     ("sm57", "0.450", "0.000", "0.020", "0.0"), OFF),
    ("punk-14-8x10-slam.toml", "PUNK · 8x10 SLAM", "Punk", "8x10-classic", "closed", True, -12, "0.300",
     ("md421", "0.500", "0.000", "0.030", "0.0"), ("re20", "-0.525", "0.425", "0.104", "0.0", "-0.050")),
    ("punk-20-8x8-rattle.toml", "PUNK · 8x8 RATTLE", "Punk", "8x8-round", "ported", True, -12, "0.400",
     ("sm57", "0.300", "0.000", "0.020", "0.0"), ("md421", "-0.075", "0.350", "0.067", "0.0", "0.000")),
    ("rock-17-1x12-club.toml", "ROCK · 1x12 CLUB", "Rock", "1x12-round", "ported", True, -12, "0.500",
     ("md421", "-0.300", "0.000", "0.040", "0.0"), OFF),
    ("rock-14-1x15-thump.toml", "ROCK · 1x15 THUMP", "Rock", "1x15-classic", "ported", False, -6, "0.350",
     ("md421", "-0.300", "0.000", "0.040", "0.0"), ("d112", "0.825", "0.000", "0.066", "0.0", "0.000")),
    ("rock-15-2x10-snarl.toml", "ROCK · 2x10 SNARL", "Rock", "2x10-round", "ported", True, -6, "0.500",
     ("md421", "-0.150", "0.000", "0.032", "0.0"), OFF),
    ("rock-12-2x12-warm.toml", "ROCK · 2x12 WARM", "Rock", "2x12-round", "ported", True, -12, "0.500",
     ("re20", "0.450", "0.000", "0.060", "0.0"), OFF),
    ("rock-18-2x15-heavy.toml", "ROCK · 2x15 HEAVY", "Rock", "2x15-light", "ported", True, -12, "0.400",
     ("md421", "-0.300", "-0.150", "0.050", "0.0"), ("re20", "0.675", "-0.425", "0.165", "0.0", "-0.050")),
    ("rock-07-4x10-bark.toml", "ROCK · 4x10 BARK", "Rock", "4x10-classic", "closed", True, -6, "0.400",
     ("sm57", "0.500", "0.150", "0.020", "0.0"), ("re20", "-0.450", "0.350", "0.188", "0.0", "0.000")),
    ("rock-08-4x10-crunch.toml", "ROCK · 4x10 CRUNCH", "Rock", "4x10-classic", "closed", True, -6, "0.500",
     ("md421", "0.700", "-0.150", "0.050", "20.0"), OFF),
    ("rock-09-6x10-wall.toml", "ROCK · 6x10 WALL", "Rock", "6x10-classic", "ported", True, -12, "0.200",
     ("md421", "-0.600", "0.050", "0.032", "0.0"), ("re20", "0.675", "0.425", "0.120", "0.0", "0.250")),
    ("rock-02-8x10-arena.toml", "ROCK · 8x10 ARENA", "Rock", "8x10-classic", "closed", True, -12, "0.550",
     ("sm57", "0.450", "0.150", "0.024", "0.0"), ("u47", "-0.675", "0.275", "0.180", "0.0", "0.000")),
    ("rock-03-8x10-stack.toml", "ROCK · 8x10 STACK", "Rock", "8x10-classic", "closed", False, -6, "0.500",
     ("re20", "0.000", "0.000", "0.050", "0.0"), "noshift"),
]

# Microphone B switched off keeps the setting's member defaults.
MIC_B_DEFAULT = ("u87", "0.400", "0.000", "0.250", "0.0", "0.000")


def mic_lines(on, mic, shift):
    model, x, y, distance, angle = mic[:5]
    lines = ["on = " + ("true" if on else "false"), 'model = "%s"' % model,
             "x = " + x, "y = " + y, "distance = " + distance, "angle = " + angle]
    if shift is not None:
        lines.append("shift = " + shift)
    return lines


def preset_text(entry):
    _, name, style, box, back, horn, horn_db, blend, mic_a, mic_b = entry
    lines = ['name = "%s"' % name, 'style = "%s"' % style,
             "vantor = 1", 'box = "%s"' % box, 'back = "%s"' % back,
             "horn = " + ("true" if horn else "false"), "horn_db = %d" % horn_db,
             "blend = " + blend, "align = true", "invert = false",
             "", "[mic.a]"] + mic_lines(True, mic_a, None)
    lines += ["", "[mic.b]"]
    if mic_b is None:
        lines += mic_lines(False, MIC_B_DEFAULT, MIC_B_DEFAULT[5])
    elif mic_b == "noshift":
        lines += mic_lines(False, MIC_B_DEFAULT, None)
    else:
        lines += mic_lines(True, mic_b, mic_b[5])
    return "\n".join(lines) + "\n"


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    folder = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "data")
    stale = []
    for entry in PRESETS:
        path = os.path.join(folder, entry[0])
        data = preset_text(entry).encode("utf-8")
        try:
            with open(path, "rb") as f:
                current = f.read()
        except OSError:
            current = None
        if current == data:
            continue
        if check:
            stale.append(entry[0])
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
