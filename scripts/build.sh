#!/usr/bin/env bash
# build.sh <build folder> [extra cmake arguments...] [-- target...]: configures once,
# then builds the named targets and what they need (everything when none is named).
# BUILD_JOBS sets the number of parallel compile jobs (default: the cores this
# process may use).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
[ $# -eq 0 ] || shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
jobs="${BUILD_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/loftwright-ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "${cmake_args[@]}" >/dev/null
fi
cmake --build "$dir" --parallel "$jobs" "${targets[@]}"
