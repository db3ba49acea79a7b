#!/usr/bin/env bash
# start_to_frame.sh [build folder] [runs]: the time from the application's start to
# the first drawn frame of its window, on an X server of its own (Xvfb) with a window
# manager (openbox), in a fresh temporary home for every run (so no window state, no
# FFT plans saved by an earlier run). The application runs on cores 0-1, as on a
# machine of two cores. Prints every run and the median with the range.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-15}"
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
exec $isolated taskset -c 0-1 "$app" >/dev/null 2>&1
EOF
chmod +x "$work/run-app"

times=()
for i in $(seq "$runs"); do
    export HOME="$work/home-$i"
    mkdir -p "$HOME"
    ms="$(timeout 60 taskset -c 6 "$probe" "$work/run-app")"
    echo "run $i: $ms ms"
    times+=("$ms")
    sleep 0.5
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "start to first drawn frame: median %.0f ms (range %.0f-%.0f ms, %d runs)\n", m, v[1], v[NR], NR }'
