#!/usr/bin/env bash
# Builds the TOML library with its libFuzzer target (clang, address and undefined-behaviour
# sanitizers) and runs it for a bounded time: parse, and for accepted input the round
# trip write -> parse -> write. Seeds: the toml-test vectors when installed.
# TOML_FUZZ_SECONDS sets the run time (default 60).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"

out="build/fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Ilib -Itests/toml \
    lib/toml/*.cpp tests/toml/fuzz/TomlFuzz.cc \
    -o "$out/toml_fuzz"

seeds=()
vectors="/usr/share/gocode/src/github.com/BurntSushi/toml/internal/toml-test/tests"
if [ -d "$vectors" ]; then
    seeds+=("$vectors/valid" "$vectors/invalid")
fi

# libFuzzer writes new inputs into the first folder only; the vectors stay untouched.
# Its progress lines go to a log; a finding prints the end of it and fails the run.
log="$out/fuzz.log"
if ! ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/toml_fuzz" "$out/corpus" "${seeds[@]}" \
    -dict=tests/toml/fuzz/toml.dict \
    -max_total_time="${TOML_FUZZ_SECONDS:-60}" \
    -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" -print_final_stats=1 > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "toml fuzzing found a failure"
    exit 1
fi
grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || true
echo "toml fuzzing: no findings"
