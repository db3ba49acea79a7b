#!/usr/bin/env python3
"""Writes src/data/cabinets.txt, the built-in cabinet definitions.

Four box sections are fixed by hand (the boxes measured first); the other 24 are
derived here from each box's panel geometry and its driver size, by analogy with
those four; a ported one is tuned by the QB3 alignment of its own air volume. Run
without arguments to rewrite the file, or with --check to fail when the committed
file differs from what this script writes.
"""
import math
import sys
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "src" / "data" / "cabinets.txt"

FIRST_LINE = ("# THE BASS CABINETS ravelin renders: [<cab> <position>] sections, "
              "`key = value`, `inherit` laid under left to right.")

DEFAULTS = [
    ("floor_gap_m", "0"),
    ("floor_reflection", "0.9"),
    ("length_ms", "100"),
    ("tail_fade_ms", "15"),
    ("cone_fixed_mass_fraction", "0.4"),
    ("coil_corner_hz", "1300"),
    ("mode_count", "12"),
    ("mode_spacing_jitter_fraction", "0.25"),
    ("mode_Q", "4..12"),
    ("mode_level_rel_piston_db_first3", "4..8"),
    ("mode_level_rel_piston_db_rest", "-2..4"),
    ("mode_axisymmetric_share", "0.5"),
    ("mode_asymmetry_eps", "0.2"),
    ("port_loss_Q", "7"),
    ("diffraction_total_amplitude_db", "-24"),
    ("diffraction_lowpass_hz", "4000"),
    ("cone_depth_fraction_of_radius", "0.25"),
    ("driver_sensitivity_spread_db", "-0.5..0.5"),
    ("driver_mode_frequency_spread_percent", "-1.5..1.5"),
    ("driver_mode_residue_spread_db", "-1..1"),
]

# id: proximity_strength, proximity_corner_hz, mic_highpass_hz, mic_presence_eq,
#     mic_top_corner_hz, mic_pattern
MICS = [
    ("md421", "1.0", "80", "80", "4500/0.8/3.5", "14000", None,
     "large dynamic cardioid: strong proximity, upper-mid presence"),
    ("re20", "0.15", "0", "40", "5000/0.8/2", "13000", None,
     "dynamic with little proximity effect, even low end"),
    ("sm57", "1.0", "80", "90", "5500/0.8/5", "13000", None,
     "small dynamic cardioid: lean lows, pronounced presence peak"),
    ("d112", "0.7", "0", "30", "80/1/3, 450/0.8/-5, 4000/0.9/5", "14000", None,
     "kick-drum dynamic: low bump, scooped low mids, attack peak"),
    ("u87", "1.2", "0", "30", "10000/1/3", "20000", None,
     "large-diaphragm condenser, cardioid: open top"),
    ("u47", "1.3", "0", "25", "200/0.7/1.5, 7000/1/1", "15000", None,
     "tube condenser: full low mids, soft top"),
    ("ribbon", "1.4", "100", "25", "none", "9000", "figure8",
     "ribbon, figure of eight: dark top, strong proximity"),
]

POSITIONS = [
    ("cap", "0.05", "0", "0", "on the dust cap, 5 cm away"),
    ("edge", "0.04", "0.8", "0", "near the cone's edge, 4 cm away"),
    ("offaxis", "0.05", "0.5", "35", "halfway out, turned 35 degrees"),
    ("distance", "0.25", "0", "0", "on axis, a quarter metre back"),
]

# The panel catalogue's looks: family, width, height, driver centres, driver radius,
# horn position, front port position, default microphone.
BOXES = {
    "1x15-classic": ("classic", 0.61, 0.56, [(0, 0.02)], 0.165, (0.22, 0.2), (0, -0.22), "re20"),
    "2x10-classic-tall": ("classic", 0.33, 0.61, [(0, 0.14), (0, -0.14)], 0.105, None, None, "md421"),
    "2x10-classic": ("classic", 0.61, 0.46, [(-0.14, 0), (0.14, 0)], 0.105, (0, 0.16), None, "md421"),
    "4x10-classic": ("classic", 0.61, 0.66, [(-0.145, 0.145), (0.145, 0.145), (-0.145, -0.145), (0.145, -0.145)], 0.105, (0, 0), None, "md421"),
    "4x10-classic-tall": ("classic", 0.61, 0.76, [(-0.145, 0.19), (0.145, 0.19), (-0.145, -0.1), (0.145, -0.1)], 0.105, (0, 0.045), (0, -0.31), "md421"),
    "6x10-classic": ("classic", 0.61, 1.02, [(-0.145, 0.32), (0.145, 0.32), (-0.145, 0.03), (0.145, 0.03), (-0.145, -0.26), (0.145, -0.26)], 0.105, (0, 0.175), (0, -0.45), "md421"),
    "8x10-classic": ("classic", 0.66, 1.22, [(-0.15, 0.42), (0.15, 0.42), (-0.15, 0.14), (0.15, 0.14), (-0.15, -0.14), (0.15, -0.14), (-0.15, -0.42), (0.15, -0.42)], 0.105, (0, 0.565), None, "re20"),
    "1x12-round": ("round", 0.52, 0.4, [(-0.09, 0)], 0.13, (0.17, 0.08), (0.17, -0.12), "md421"),
    "1x15-round": ("round", 0.56, 0.58, [(0, -0.04)], 0.165, (0.18, 0.19), (0, -0.25), "d112"),
    "2x10-round": ("round", 0.56, 0.42, [(-0.135, -0.02), (0.135, -0.02)], 0.105, (0, 0.13), (0, -0.17), "md421"),
    "2x12-round": ("round", 0.63, 0.48, [(-0.155, -0.02), (0.155, -0.02)], 0.13, (0, 0.16), (0, -0.19), "md421"),
    "4x10-round": ("round", 0.58, 0.66, [(-0.14, 0.145), (0.14, 0.145), (-0.14, -0.145), (0.14, -0.145)], 0.105, (0, 0), (0, -0.3), "md421"),
    "8x8-round": ("round", 0.56, 0.98, [(-0.13, 0.33), (0.13, 0.33), (-0.13, 0.11), (0.13, 0.11), (-0.13, -0.11), (0.13, -0.11), (-0.13, -0.33), (0.13, -0.33)], 0.085, (0, 0), (0, -0.45), "md421"),
    "1x15-plain": ("plain", 0.6, 0.66, [(0, 0.03)], 0.165, None, None, "d112"),
    "2x10-plain": ("plain", 0.6, 0.4, [(-0.14, 0), (0.14, 0)], 0.105, None, None, "md421"),
    "4x10-plain": ("plain", 0.64, 0.64, [(-0.15, 0.15), (0.15, 0.15), (-0.15, -0.15), (0.15, -0.15)], 0.105, None, None, "md421"),
    "8x10-plain": ("plain", 0.64, 1.24, [(-0.15, 0.43), (0.15, 0.43), (-0.15, 0.145), (0.15, 0.145), (-0.15, -0.145), (0.15, -0.145), (-0.15, -0.43), (0.15, -0.43)], 0.105, None, None, "re20"),
    "4x10-neo": ("neo", 0.59, 0.6, [(-0.14, 0.16), (0.14, 0.16), (-0.14, -0.1), (0.14, -0.1)], 0.105, (0, 0.03), (0, -0.265), "md421"),
    "2x10-neo": ("neo", 0.59, 0.475, [(-0.14, -0.03), (0.14, -0.03)], 0.105, (0, 0.16), (0, -0.2), "md421"),
    "1x15-neo": ("neo", 0.59, 0.65, [(0, -0.04)], 0.165, (0, 0.23), None, "d112"),
    "4x6-neo": ("neo", 0.4, 0.4, [(-0.09, 0.07), (0.09, 0.07), (-0.09, -0.11), (0.09, -0.11)], 0.06, (0, 0.165), None, "md421"),
    "2x12-neo": ("neo", 0.72, 0.39, [(-0.17, -0.01), (0.17, -0.01)], 0.13, (0, 0.14), None, "md421"),
    "1x12-light": ("light", 0.49, 0.39, [(-0.06, -0.01)], 0.13, (0.17, 0.1), (0.17, -0.13), "md421"),
    "1x15-light": ("light", 0.49, 0.49, [(0, -0.03)], 0.165, (0.17, 0.19), (-0.17, -0.21), "d112"),
    "2x10-light": ("light", 0.49, 0.53, [(-0.11, 0.12), (0.11, -0.11)], 0.105, (0.13, 0.17), (-0.13, -0.2), "md421"),
    "2x12-light": ("light", 0.5, 0.72, [(0, 0.13), (0, -0.19)], 0.13, (0, 0.31), (0.17, -0.3), "md421"),
    "4x10-light": ("light", 0.56, 0.58, [(-0.13, 0.15), (0.13, 0.15), (-0.13, -0.11), (0.13, -0.11)], 0.105, (0, 0.02), (0, -0.26), "md421"),
    "2x15-light": ("light", 0.49, 0.87, [(0, 0.2), (0, -0.16)], 0.165, (0, 0.4), (0, -0.38), "d112"),
}

SEALED = {"2x10-classic-tall", "4x10-classic", "8x10-classic",
          "1x15-plain", "2x10-plain", "4x10-plain", "8x10-plain"}
REAR_PORTED = {"2x10-classic", "1x15-neo", "4x6-neo", "2x12-neo"}
FOUR_CHAMBERS = {"8x10-classic", "8x10-plain"}

# Box depth (the third `baffle` item), metres.
DEPTH = {
    "1x15-classic": 0.42, "2x10-classic": 0.36, "4x10-classic-tall": 0.41, "6x10-classic": 0.41,
    "1x15-round": 0.42, "2x10-round": 0.36, "2x12-round": 0.40, "4x10-round": 0.40, "8x8-round": 0.36,
    "1x15-plain": 0.42, "2x10-plain": 0.35, "4x10-plain": 0.40, "8x10-plain": 0.41,
    "4x10-neo": 0.38, "2x10-neo": 0.36, "1x15-neo": 0.40, "4x6-neo": 0.30, "2x12-neo": 0.38,
    "1x12-light": 0.34, "1x15-light": 0.40, "2x10-light": 0.36, "2x12-light": 0.38,
    "4x10-light": 0.38, "2x15-light": 0.40,
}

# The four boxes measured by hand, kept exactly as measured.
GIVEN = {
    "1x12-round": [
        ("inherit", "defaults, mic-md421, pos-cap"), ("seed", "11201"), ("alignment", "ported"),
        ("ts", "46, 0.38, 60"), ("chamber", "58, 1, 1"), ("fb_hz", "43"),
        ("baffle", "0.52, 0.40, 0.40"), ("driver_xy", "-0.09/0"), ("effective_radius_m", "0.13"),
        ("equivalent_port_xy", "0.17/-0.12"), ("horn_xy", "0.17/0.08"),
        ("horn_crossover_hz", "4000"), ("horn_at_mic_db", "-12"), ("coil_corner_hz", "1800"),
        ("breakup_hz", "1300..6500"), ("woofer_lowpass_hz", "5500"),
        ("body_eq", "300/0.8/-1.5, 900/1/1.5"),
        ("cavity_modes", "330/5/0.10, 520/4/-0.08, 700/5/0.06"), ("panel_modes", "180/3/0.06"),
    ],
    "2x10-classic-tall": [
        ("inherit", "defaults, mic-md421, pos-cap"), ("seed", "21051"), ("alignment", "sealed"),
        ("ts", "70, 0.75, 40"), ("chamber", "40, 2, 1"), ("baffle", "0.33, 0.61, 0.28"),
        ("driver_xy", "0/0.14, 0/-0.14"), ("effective_radius_m", "0.105"), ("horn", "absent"),
        ("coil_corner_hz", "1300"), ("breakup_hz", "1500..6500"), ("woofer_lowpass_hz", "4800"),
        ("body_eq", "300/0.8/-1.5, 800/1/2.5, 1200/1.2/1"),
        ("cavity_modes", "300/5/0.10, 610/5/-0.08, 1040/4/0.05"), ("panel_modes", "220/3/0.03"),
    ],
    "4x10-classic": [
        ("inherit", "defaults, mic-md421, pos-cap"), ("seed", "41051"), ("alignment", "sealed"),
        ("ts", "52, 0.62, 24"), ("chamber", "110, 4, 1"), ("baffle", "0.61, 0.66, 0.41"),
        ("driver_xy", "-0.145/0.145, 0.145/0.145, -0.145/-0.145, 0.145/-0.145"),
        ("effective_radius_m", "0.105"), ("horn_xy", "0/0"), ("horn_crossover_hz", "4000"),
        ("horn_at_mic_db", "-10"), ("coil_corner_hz", "1300"), ("breakup_hz", "1500..6500"),
        ("woofer_lowpass_hz", "4800"), ("body_eq", "300/0.8/-1.5, 800/1/2.5, 1200/1.2/1"),
        ("cavity_modes", "280/5/0.10, 330/5/-0.08, 420/4/0.08, 680/5/-0.06"),
        ("panel_modes", "165/3/0.04"),
    ],
    "8x10-classic": [
        ("inherit", "defaults, mic-re20, pos-cap"), ("seed", "81051"), ("alignment", "sealed"),
        ("ts", "52, 0.62, 24"), ("chamber", "58, 2, 4"), ("baffle", "0.66, 1.22, 0.41"),
        ("driver_xy", "-0.15/0.42, 0.15/0.42, -0.15/0.14, 0.15/0.14, -0.15/-0.14, 0.15/-0.14, -0.15/-0.42, 0.15/-0.42"),
        ("effective_radius_m", "0.105"), ("horn_xy", "0/0.565"), ("horn_crossover_hz", "4000"),
        ("horn_at_mic_db", "-12"), ("coil_corner_hz", "1300"), ("breakup_hz", "1500..6500"),
        ("woofer_lowpass_hz", "4600"), ("body_eq", "300/0.8/-1.5, 800/1/3, 1200/1.2/1.5"),
        ("cavity_modes_per_chamber", "290/5/0.10, 420/5/-0.08, 530/4/0.06"),
        ("panel_modes", "150/3/0.03, 240/3/-0.02"),
    ],
}

# Driver physics by nominal size: Thiele-Small sets (fs Hz, Qts, Vas litres) for a
# vented and a sealed box, voice-coil corner, break-up range and woofer roll-off, and
# how much of a family's lighter-cone offsets (below) the size takes. A 15-inch cone's
# own mass sets its top end whatever the magnet: its roll-off sits near the 10-inch
# cone's scaled by the radius ratio, and the family offsets shrink to a quarter.
DRIVERS = {
    15: {"vented": (38, 0.40, 160), "sealed": (42, 0.52, 130), "coil": 1000,
         "breakup": (1000, 5000), "lowpass": 2800, "family_share": 0.25},
    12: {"vented": (46, 0.38, 60), "sealed": (50, 0.55, 50), "coil": 1500,
         "breakup": (1300, 6500), "lowpass": 5200, "family_share": 1},
    10: {"vented": (48, 0.42, 28), "sealed": (52, 0.62, 24), "coil": 1300,
         "breakup": (1500, 6500), "lowpass": 4800, "family_share": 1},
    8: {"vented": (58, 0.45, 14), "sealed": (62, 0.6, 12), "coil": 1600,
        "breakup": (1800, 7500), "lowpass": 6000, "family_share": 1},
    6: {"vented": (72, 0.42, 6), "sealed": (78, 0.6, 5), "coil": 2200,
        "breakup": (2500, 9000), "lowpass": 7500, "family_share": 1},
}

# Neodymium and lightweight boxes carry lighter, stiffer cones: their break-up starts
# higher and their coils roll off later.
FAMILY = {
    "classic": {"seed": 51, "breakup": 0, "coil": 0, "lowpass": 0, "panel": 0.04,
                "horn_hz": 4000, "horn_db": -10},
    "round": {"seed": 1, "breakup": 0, "coil": 300, "lowpass": 400, "panel": 0.06,
              "horn_hz": 4000, "horn_db": -12},
    "plain": {"seed": 61, "breakup": 0, "coil": 0, "lowpass": 0, "panel": 0.03,
              "horn_hz": 4000, "horn_db": -12},
    "neo": {"seed": 71, "breakup": 300, "coil": 400, "lowpass": 600, "panel": 0.05,
            "horn_hz": 3500, "horn_db": -10},
    "light": {"seed": 81, "breakup": 200, "coil": 300, "lowpass": 500, "panel": 0.07,
              "horn_hz": 3500, "horn_db": -11},
}

# The body's colour by family, the second entry for 15-inch boxes: their cones give
# little above 2 kHz, so the bright families' upper-mid lift is left out there.
BODY_EQ = {
    ("classic", False): "300/0.8/-1.5, 800/1/2.5, 1200/1.2/1",
    ("classic", True): "250/0.8/-1.5, 700/1/2, 1100/1.2/1",
    ("round", False): "300/0.8/-1.5, 900/1/1.5",
    ("round", True): "250/0.8/-1, 800/1/1.5",
    ("plain", False): "300/0.8/-1, 800/1/1.5",
    ("plain", True): "250/0.8/-1, 700/1/1.5",
    ("neo", False): "250/0.8/-2, 1000/1/2, 2500/1.5/1",
    ("neo", True): "220/0.8/-2, 900/1/2",
    ("light", False): "250/0.8/-2, 1100/1/2, 2800/1.5/1.5",
    ("light", True): "220/0.8/-2, 1000/1/2",
}

# Seeds other than the one the driver count, size and family give: two boxes whose
# seed a measured box holds already, and two whose first draw of cone modes cut a deep
# break-up notch where their family still speaks (the 2x10 neo fell below every other
# 10-inch box, the 2x15 light well below the 1x15 light on the same driver); their
# seeds here draw modes that answer like their family's other box on that driver.
SECOND_SEED = {"2x10-classic": 21052, "4x10-classic-tall": 41052, "2x10-neo": 21087, "2x15-light": 21588}

# Text order of the box sections: (box, shot), shot "cap", "edge", "offaxis",
# "distance" or "cap horn-off".
DISTANCE_BOXES = {"1x15-round", "1x15-classic", "4x10-classic-tall", "8x10-classic", "1x15-plain",
                  "8x10-plain", "1x15-neo", "1x15-light", "2x15-light"}
GROUPS = [
    ("Round-cornered boxes: covered, with front ports and horns.",
     ["1x12-round", "1x15-round", "2x10-round", "2x12-round", "4x10-round"], []),
    ("Classic boxes: tall sealed towers and their vented cousins.",
     ["1x15-classic", "2x10-classic-tall", "2x10-classic", "4x10-classic", "4x10-classic-tall",
      "6x10-classic", "8x10-classic"],
     ["1x12-round", "1x15-round", "2x10-round", "4x10-round", "1x15-classic", "8x10-classic",
      "2x10-classic", "4x10-classic", "4x10-classic-tall", "6x10-classic"]),
    ("The eight-by-eight column.", ["8x8-round"], ["2x12-round", "8x8-round"]),
    ("Plain boxes: sealed, no horn, nothing but drivers.",
     ["1x15-plain", "2x10-plain", "4x10-plain", "8x10-plain"], []),
    ("Neodymium boxes: light magnets, stiff cones, shallow cabinets.",
     ["4x10-neo", "2x10-neo", "1x15-neo", "4x6-neo", "2x12-neo"], []),
    ("Lightweight boxes: thin ply, strong panel resonances.",
     ["1x12-light", "1x15-light", "2x10-light", "2x12-light", "4x10-light", "2x15-light"], []),
]


def num(x, places=4):
    text = f"{x:.{places}f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def baffle_num(x):
    return f"{x:.2f}" if round(x, 2) == x else num(x)


def pairs(points):
    return ", ".join(f"{num(x)}/{num(y)}" for x, y in points)


def nominal_size(radius):
    # The catalogue's own size rule.
    if radius > 0.15:
        return 15
    if radius > 0.12:
        return 12
    if radius > 0.095:
        return 10
    if radius > 0.07:
        return 8
    return 6


def round_to(x, step):
    return int(step * round(x / step))


def cavity_modes(width, height, depth, chambers):
    """Axial standing waves of the air inside (18 mm walls), plus the tangential mode
    of the two longest inner dimensions, within the range where they colour a bass."""
    inner = [width - 0.036, height / chambers - 0.036, depth - 0.036]
    hz = sorted(343.0 / (2.0 * d) for d in inner)
    a, b = sorted(inner)[-2:]
    hz.append(171.5 * math.sqrt(1.0 / a ** 2 + 1.0 / b ** 2))
    modes = []
    for f in sorted(hz):
        f = round_to(f, 10)
        if 150 <= f <= 1200 and all(abs(f - g) > 0.05 * f for g in modes):
            modes.append(f)
    shape = [(5, "0.10"), (5, "-0.08"), (4, "0.08"), (5, "-0.06"), (4, "0.05")]
    return ", ".join(f"{f}/{q}/{amp}" for f, (q, amp) in zip(modes, shape))


def panel_modes(width, height, amplitude):
    """The baffle's first plate mode falls as the panel grows; tall boxes ring a second."""
    spread = (1.0 / width ** 2 + 1.0 / height ** 2) / (1.0 / 0.61 ** 2 + 1.0 / 0.66 ** 2)
    first = round_to(165.0 * spread ** 0.28, 5)
    text = f"{first}/3/{num(amplitude, 2)}"
    if height > 0.9:
        text += f", {round_to(first * 1.6, 5)}/3/{num(-amplitude * 2 / 3, 2)}"
    return text


# Vented boxes: the leakage Q the model gives every port, the panel thickness, and the
# port area the reach check assumes (a share of the cone area it serves).
PORT_LOSS_Q = float(dict(DEFAULTS)["port_loss_Q"])
WALL_M = 0.018
PORT_SHARE_OF_CONE_AREA = 0.15


def bisect(f, low, high):
    """The root of f between low and high, where f changes sign."""
    f_low = f(low)
    for _ in range(200):
        middle = 0.5 * (low + high)
        f_middle = f(middle)
        if (f_middle < 0) == (f_low < 0):
            low, f_low = middle, f_middle
        else:
            high = middle
    return 0.5 * (low + high)


def qb3_point(qts):
    """The QB3 alignment (its SQB3 continuation above the fourth-order Butterworth
    point) of a driver of total Q `qts` in a box of leakage Q PORT_LOSS_Q: the tuning
    ratio h = fb / fs and compliance ratio alpha = Vas / Vb at which the vented
    response s^4 / (s^4 + a1 s^3 + a2 s^2 + a3 s + 1) has a squared magnitude
    w^8 / (w^8 + A1 w^6 + A2 w^4 + A3 w^2 + 1) with A1 = A2 = 0, that is
    a1^2 = 2 a2 and a2^2 + 2 = 2 a1 a3."""
    ql = PORT_LOSS_Q

    def a1(h):
        return math.sqrt(h) / ql + 1.0 / (math.sqrt(h) * qts)

    def a3(h):
        return math.sqrt(h) / qts + 1.0 / (math.sqrt(h) * ql)

    h = bisect(lambda h: a3(h) - a1(h) ** 3 / 8.0 - 1.0 / a1(h), 0.2, 5.0)
    alpha = h * (a1(h) ** 2 / 2.0 - 1.0 / (ql * qts)) - h * h - 1.0
    return h, alpha


def vented_tuning(fs, vas, volume, drivers):
    """The port tuning of a vented chamber: the QB3 alignment whose compliance ratio is
    the chamber's own, N Vas / Vb, so the box's volume sets it. Bigger boxes for their
    drivers tune lower."""
    alpha = drivers * vas / volume
    qts = bisect(lambda q: qb3_point(q)[1] - alpha, 0.15, 0.7)
    return fs * qb3_point(qts)[0]


def check_port_reach(box, tuning, volume, drivers, radius, depth):
    """A round port of PORT_SHARE_OF_CONE_AREA of the chamber's cone area must tune
    `volume` litres to `tuning` Hz with a length (Helmholtz, end correction 0.732
    diameters: one flanged end, one free) no shorter than the panel it passes and
    leaving a diameter's clearance before the opposite panel."""
    area = PORT_SHARE_OF_CONE_AREA * drivers * math.pi * radius ** 2
    diameter = 2.0 * math.sqrt(area / math.pi)
    effective = 343.0 ** 2 * area / ((2.0 * math.pi * tuning) ** 2 * volume / 1000.0)
    length = effective - 0.732 * diameter
    inner_depth = depth - 2 * WALL_M
    assert WALL_M <= length <= inner_depth - diameter, \
        f"{box}: a {tuning} Hz port would be {length * 1000:.0f} mm long"


def authored(box):
    family, width, height, drivers, radius, horn, port, mic = BOXES[box]
    size = nominal_size(radius)
    driver = DRIVERS[size]
    fam = FAMILY[family]
    sealed = box in SEALED
    depth = DEPTH[box]
    chambers = 4 if box in FOUR_CHAMBERS else 1
    volume = round(0.7 * width * height * depth * 1000.0 / chambers)  # litres of air per chamber
    per_chamber = len(drivers) // chambers
    fs, qts, vas = driver["sealed" if sealed else "vented"]
    share = driver["family_share"]
    lo, hi = driver["breakup"]
    lo += round(share * fam["breakup"])
    hi += round(2 * share * fam["breakup"])

    keys = [("inherit", f"defaults, mic-{mic}, pos-cap"),
            ("seed", str(SECOND_SEED.get(box, len(drivers) * 10000 + size * 100 + fam["seed"]))),
            ("alignment", "sealed" if sealed else "ported"),
            ("ts", f"{fs}, {num(qts)}, {vas}"),
            ("chamber", f"{volume}, {per_chamber}, {chambers}")]
    if not sealed:
        tuning = round(vented_tuning(fs, vas, volume, per_chamber))
        check_port_reach(box, tuning, volume, per_chamber, radius, depth)
        keys.append(("fb_hz", str(tuning)))
    keys += [("baffle", ", ".join(baffle_num(v) for v in (width, height, depth))),
             ("driver_xy", pairs(drivers)),
             ("effective_radius_m", num(radius))]
    if not sealed:
        # A rear port sits low on the back panel; the model needs its place all the same.
        keys.append(("equivalent_port_xy", pairs([port or (0, -height / 2 + 0.06)])))
        if box in REAR_PORTED:
            keys.append(("port_face", "rear"))
    if horn is not None:
        keys += [("horn_xy", pairs([horn])),
                 ("horn_crossover_hz", str(fam["horn_hz"])),
                 ("horn_at_mic_db", str(fam["horn_db"]))]
    else:
        keys.append(("horn", "absent"))
    keys += [("coil_corner_hz", str(driver["coil"] + round(share * fam["coil"]))),
             ("breakup_hz", f"{lo}..{hi}"),
             ("woofer_lowpass_hz", str(driver["lowpass"] + round(share * fam["lowpass"]))),
             ("body_eq", BODY_EQ[(family, size == 15)]),
             ("cavity_modes_per_chamber" if chambers > 1 else "cavity_modes",
              cavity_modes(width, height, depth, chambers)),
             ("panel_modes", panel_modes(width, height, fam["panel"]))]
    return keys


def describe(box):
    family, width, height, drivers, radius, horn, port, mic = BOXES[box]
    back = "sealed" if box in SEALED else ("rear-ported" if box in REAR_PORTED else "front-ported")
    count = len(drivers)
    words = {1: "one", 2: "two", 4: "four", 6: "six", 8: "eight"}[count]
    plural = "driver" if count == 1 else "drivers"
    horn_text = "with a horn" if horn else "no horn"
    return (f"# {box}: {back}, {words} {nominal_size(radius)}-inch {plural}, {horn_text}; "
            f"{mic} on the cap.")


def section(name, keys):
    lines = [f"[{name}]"]
    lines += [f"{k} = {v}" for k, v in keys]
    return lines


def build():
    lines = [FIRST_LINE,
             "# Values are text: numbers, a..b ranges, x/y pairs and hz/q/gain triples",
             "# separated by commas. A \"#\" starts a comment anywhere on a line.",
             "# Geometry is in metres from the baffle centre, y up.",
             ""]
    lines += ["# Shared by every box.", *section("defaults", DEFAULTS), ""]
    lines.append("# Microphones: proximity, high-pass, presence peaks, top roll-off.")
    for mic, strength, corner, highpass, presence, top, pattern, note in MICS:
        keys = [("proximity_strength", strength), ("proximity_corner_hz", corner),
                ("mic_highpass_hz", highpass), ("mic_presence_eq", presence),
                ("mic_top_corner_hz", top)]
        if pattern:
            keys.append(("mic_pattern", pattern))
        lines += [f"# {note}", *section(f"mic-{mic}", keys), ""]
    lines.append("# Microphone positions: distance from the cap plane, offset in driver radii, tilt.")
    for pos, distance, offset, tilt, note in POSITIONS:
        keys = [("mic_distance_m", distance), ("mic_radial_offset_fraction", offset),
                ("mic_axis_tilt_deg", tilt)]
        lines += [f"# {note}", *section(f"pos-{pos}", keys), ""]

    seen = set()
    for heading, boxes, horn_offs in GROUPS:
        lines += ["# " + "-" * 76, f"# {heading}", "# " + "-" * 76, ""]
        for box in boxes:
            mic = BOXES[box][7]
            keys = GIVEN.get(box) or authored(box)
            lines += [describe(box), *section(f"{box} cap", keys), ""]
            edge = f"{box} cap, pos-edge" if mic == "md421" else f"{box} cap, mic-md421, pos-edge"
            lines += section(f"{box} edge", [("inherit", edge)]) + [""]
            if box in DISTANCE_BOXES:
                lines += section(f"{box} distance", [("inherit", f"{box} cap, mic-u87, pos-distance")])
            else:
                lines += section(f"{box} offaxis", [("inherit", f"{box} cap, mic-sm57, pos-offaxis")])
            lines.append("")
            seen.add(box)
        if horn_offs:
            lines.append("# The same boxes with the horn switched off at the crossover.")
        for box in horn_offs:
            lines += section(f"{box} cap horn-off", [("inherit", f"{box} cap"), ("horn", "absent")])
            lines.append("")
    assert seen == set(BOXES), set(BOXES) - seen
    seeds = [dict(GIVEN.get(b) or authored(b))["seed"] for b in BOXES]
    assert len(set(seeds)) == len(seeds), "seeds must be distinct"
    while lines[-1] == "":
        lines.pop()
    return "\n".join(lines) + "\n"


def main():
    text = build()
    if "--check" in sys.argv[1:]:
        if OUT.read_text(encoding="utf-8") != text:
            print(f"{OUT} is stale: run {Path(__file__).name}", file=sys.stderr)
            return 1
        return 0
    OUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
