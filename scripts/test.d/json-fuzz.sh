#!/usr/bin/env bash
# Builds the update answer's strict JSON reader, JSON grammar check and notes cleaning
# with their libFuzzer target (clang, address and undefined-behaviour sanitizers) and
# runs it for a bounded time. These sources need no JUCE, so the build takes seconds.
# JSON_FUZZ_SECONDS sets the run time (default 30).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

out="build/fuzz-json"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Ilib \
    lib/appkit/JsonReader.cpp lib/appkit/JsonSyntax.cpp lib/appkit/ReleaseNotes.cpp lib/appkit/ReleaseLinks.cpp \
    lib/appkit/Version.cpp lib/toml/Utf8.cpp tests/appkit/fuzz/JsonFuzz.cc \
    -o "$out/json_fuzz"

# libFuzzer writes new inputs into the first folder only; the seeds stay untouched.
# Its progress lines go to a log; a finding prints the end of it and fails the run.
log="$out/fuzz.log"
if ! ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/json_fuzz" "$out/corpus" tests/appkit/fuzz/seeds \
    -dict=tests/appkit/fuzz/json.dict \
    -max_total_time="${JSON_FUZZ_SECONDS:-30}" \
    -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" -print_final_stats=1 > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "json fuzzing found a failure"
    exit 1
fi
grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || true
echo "json fuzzing: no findings"
