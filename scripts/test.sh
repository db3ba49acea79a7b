#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the tests of
# threaded code under ThreadSanitizer. Fails when any test or sanitizer fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs="$(nproc)"

passed=0
skipped=0
run_ctest() {
    local dir="$1"; shift
    xvfb-run -a ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600 "$@" | tee "$dir/ctest.log"
    local total skips
    total=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log")
    skips=$(grep -c '^[[:space:]]*[0-9]* - .*(Skipped)$' "$dir/ctest.log" || true)
    passed=$((passed + ${total:-0} - skips))
    skipped=$((skipped + skips))
}

echo "== release build"
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
run_ctest build/release
build/release/bench/loftwright_bench --benchmark_min_time=0.01 >/dev/null

echo "== address and undefined-behaviour sanitizers"
bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOFTWRIGHT_SANITIZE=address -DLOFTWRIGHT_BENCH=OFF -- all_tests
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build/asan

echo "== thread sanitizer (threaded tests)"
bash scripts/build.sh build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOFTWRIGHT_SANITIZE=thread -DLOFTWRIGHT_BENCH=OFF -- threaded_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build/tsan -R Threaded --no-tests=ignore

for extra in scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    echo "== $(basename "$extra" .sh)"
    bash "$extra"
done

echo "tests: $passed passed, 0 failed, $skipped skipped"
