#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the application need.
# Idempotent, and quiet when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache python3
    juce-modules-source libasound2-dev libfftw3-dev libjack-jackd2-dev jackd2 libglib2.0-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev
    libsndfile1-dev libzita-convolver-dev golang-github-burntsushi-toml-dev
    xvfb xauth fonts-dejavu-core librsvg2-bin
    openbox xdotool wmctrl x11-utils imagemagick libx11-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
# Through env, so that the setting survives sudo, which clears the environment: no
# package may ask anything (jackd2 asks about real-time priority), as its question
# would be hidden with the output.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
