#!/usr/bin/env python3
"""Render and place-search speed of two builds, measured in one run.

    python3 bench/render_speed.py OLD_BUILD NEW_BUILD [REPEATS]

Each build folder holds a release build of this project (bench/loftwright_bench).
The two builds take turns, benchmark by benchmark and repeat by repeat, each run
pinned to the same cores: one core for a render on one thread, four for a render on
its workers, six and two for the place searches. Prints a Markdown table of medians
with their ranges, and the load average before and after.
"""

import json
import os
import statistics
import subprocess
import sys

ONE_CORE = "7"
FOUR_CORES = "4-7"
SIX_CORES = "2-7"
TWO_CORES = "6,7"


def run(build, cores, pattern):
    """The benchmarks of one build matching the pattern, as {name: result}."""
    command = ["taskset", "-c", cores, os.path.join(build, "bench", "loftwright_bench"),
               "--benchmark_filter=" + pattern, "--benchmark_format=json"]
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(output)["benchmarks"]}


def measures(build):
    """One round of every figure of the table for one build."""
    figures = {}
    one = run(build, ONE_CORE, "^renderOneThread/1$")["renderOneThread/1"]
    figures["render µs/bin, one thread (4x10, 16384 points)"] = one["per_bin"] * 1e6
    workers = run(build, FOUR_CORES, "^renderWorkers/1/")["renderWorkers/1/real_time"]
    # Wall time of the same IR on one thread over its wall time on up to four workers.
    figures["render speed-up, 4 threads"] = one["real_time"] / workers["real_time"]
    for cores, label in ((SIX_CORES, "6 cores"), (TWO_CORES, "2 cores")):
        smooth = run(build, cores, "^placeSearchSmooth/")
        for key, box in (("placeSearchSmooth/0/iterations:1/real_time", "4x10"),
                         ("placeSearchSmooth/1/iterations:1/real_time", "8x10")):
            figures[f"smooth search {box}, s, {label}"] = smooth[key]["real_time"] / 1000.0
    quiet = run(build, TWO_CORES, "^placeSearchQuietB")["placeSearchQuietB/iterations:1/real_time"]
    figures["B search refined places scored in its 2 s, 2 cores"] = quiet["refined_scored"]
    return figures


def summary(values, digits):
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}–{max(values):.{digits}f})"


def main():
    old, new = sys.argv[1], sys.argv[2]
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    before = os.getloadavg()
    rounds = {"old": [], "new": []}
    for _ in range(repeats):
        rounds["old"].append(measures(old))
        rounds["new"].append(measures(new))
    after = os.getloadavg()
    print("| figure | before | after |")
    print("|---|---:|---:|")
    for name in rounds["old"][0]:
        digits = 0 if "scored" in name else 2
        cells = [summary([r[name] for r in rounds[which]], digits) for which in ("old", "new")]
        print(f"| {name} | {cells[0]} | {cells[1]} |")
    print(f"\nload average before {before[0]:.1f}, after {after[0]:.1f}; {repeats} rounds")


if __name__ == "__main__":
    main()
