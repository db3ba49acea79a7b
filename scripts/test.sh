#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the tests of
# threaded code under ThreadSanitizer, and the steps in scripts/test.d (a clang build
# of the model, the fuzzing runs).
# Fails when any test or sanitizer fails. Each step says how long it took, in wall
# and CPU seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs="$(nproc)"

passed=0
skipped=0
# All tests of a tree share one X server. It must not reset when its last client
# leaves: a test that connects while it resets is turned away, or finds the window
# manager atoms that an earlier connection of its own created gone. It offers no
# shared-memory images: with many test processes at once the server now and then
# refused to attach a window's segment, and the X error ended the test process; and
# ThreadSanitizer does not follow shmat, so a window image attached where a finished
# thread's stack had been was taken for memory that thread wrote. (The tests that
# start the application give it an X server of its own, with shared memory.)
run_ctest() {
    local dir="$1"; shift
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -extension MIT-SHM" ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600 "$@" | tee "$dir/ctest.log"
    local total skips
    total=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log")
    skips=$(grep -c '^[[:space:]]*[0-9]* - .*(Skipped)$' "$dir/ctest.log" || true)
    passed=$((passed + ${total:-0} - skips))
    skipped=$((skipped + skips))
}

# step <name> <command...>: runs the command as one step of the run.
step() {
    local name="$1"; shift
    echo "== $name"
    local TIMEFORMAT="-- $name: %0R s wall, %0U s user, %0S s system"
    time "$@"
}

sanitizer_build() {
    local dir="$1" sanitizer="$2" target="$3"
    bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOFTWRIGHT_SANITIZE="$sanitizer" \
        -DLOFTWRIGHT_BENCH=OFF -- "$target"
}

step "release build" bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
step "release tests" run_ctest build/release
# Every benchmark once, briefly; the preset library only at its empty size (the
# large libraries write hundreds of megabytes and wait for their timestamps to settle).
step "release benchmarks, one short pass" \
    sh -c "build/release/bench/loftwright_bench --benchmark_min_time=0.01 \
        --benchmark_filter='-WithUserPresets/presets:[1-9]' >/dev/null"

step "address and undefined-behaviour sanitizer build" sanitizer_build build/asan address all_tests
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "address and undefined-behaviour sanitizer tests" run_ctest build/asan
unset ASAN_OPTIONS UBSAN_OPTIONS

step "thread sanitizer build (threaded tests)" sanitizer_build build/tsan thread threaded_tests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
step "thread sanitizer tests" run_ctest build/tsan -R Threaded --no-tests=ignore
unset TSAN_OPTIONS

for extra in scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    step "$(basename "$extra" .sh)" bash "$extra"
done

echo "tests: $passed passed, 0 failed, $skipped skipped"
