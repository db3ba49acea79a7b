#!/usr/bin/env bash
# Builds the preset text reader and writer with their libFuzzer target (clang, address
# and undefined-behaviour sanitizers) and runs it for a bounded time: for a text that
# reads as a setting, the written text reads back to the same setting (within each
# number's rounding) and writes the same text again. Seeds: the built-in presets and
# a few texts at the format's edges (tests/presets/fuzz/seeds).
# PRESET_FUZZ_SECONDS sets the run time (default 45).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

out="build/fuzz"
mkdir -p "$out/preset-corpus" "$out/preset-seeds"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Ilib -Isrc \
    lib/toml/*.cpp src/presets/PresetText.cpp src/presets/PresetRead.cpp tests/presets/fuzz/PresetTextFuzz.cc \
    -o "$out/preset_fuzz"
cp src/data/*.toml tests/presets/fuzz/seeds/*.toml "$out/preset-seeds/"

# libFuzzer writes new inputs into the first folder only; the seeds stay untouched.
# Its progress lines go to a log; a finding prints the end of it and fails the run.
log="$out/preset-fuzz.log"
if ! ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/preset_fuzz" "$out/preset-corpus" "$out/preset-seeds" \
    -dict=tests/presets/fuzz/preset.dict \
    -max_total_time="${PRESET_FUZZ_SECONDS:-45}" \
    -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/preset-" -print_final_stats=1 > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "preset fuzzing found a failure"
    exit 1
fi
grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || true
echo "preset fuzzing: no findings"
