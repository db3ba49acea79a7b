#!/usr/bin/env bash
# start_to_frame.sh [build folder] [runs] [fresh|warm]: the time from the
# application's start to the first drawn frame of its window, on an X server of its
# own (Xvfb) with a window manager (openbox). fresh (the default): a new temporary
# home for every run, as at the first start (no settings, no FFT plans saved, which
# the application then measures on a thread of its own); warm: one home for all runs,
# after one start that is not counted. The application runs on two cores (APP_CORES,
# default 6,7: those kept for benchmarks), the probe on PROBE_CORE (default 5).
# Prints every run and the median with the range.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-15}"
kind="${3:-fresh}"
app="$build/src/app/bass-loftwright"
probe="$build/tools/first_frame"

work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-start-XXXXXX")"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

# One instance runs per machine (a lock in /var/tmp): where a private mount is
# allowed, the application gets a /var/tmp of its own, so an open instance elsewhere
# does not turn it away.
mkdir -p "$work/vartmp"
isolated=""
if unshare --map-root-user --mount true 2>/dev/null; then
    isolated="unshare --map-root-user --mount sh -c 'mount --bind \"\$0\" /var/tmp && exec \"\$@\"' '$work/vartmp'"
fi
cat >"$work/run-app" <<EOF
#!/bin/sh
exec $isolated taskset -c ${APP_CORES:-6,7} "$app" >/dev/null 2>&1
EOF
chmod +x "$work/run-app"

home_of() { if [ "$kind" = warm ]; then echo "$work/home"; else echo "$work/home-$1"; fi; }
if [ "$kind" = warm ]; then
    export HOME="$(home_of 0)"
    mkdir -p "$HOME"
    # Long enough for the FFT plans to be measured and saved on their own thread.
    "$work/run-app" &
    warm_pid=$!
    sleep 6
    kill "$warm_pid" 2>/dev/null || true
    wait "$warm_pid" || true
    ls "$HOME/.config/Tallowmere/"*.fftw-wisdom >/dev/null || echo "warning: no FFT plans were saved" >&2
fi

times=()
for i in $(seq "$runs"); do
    export HOME="$(home_of "$i")"
    mkdir -p "$HOME"
    ms="$(timeout 60 taskset -c "${PROBE_CORE:-5}" "$probe" "$work/run-app")"
    echo "run $i: $ms ms"
    times+=("$ms")
    sleep 0.5
done
printf '%s\n' "${times[@]}" | sort -n | awk -v kind="$kind" '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "start to first drawn frame (" kind "): median %.0f ms (range %.0f-%.0f ms, %d runs)\n", m, v[1], v[NR], NR }'
