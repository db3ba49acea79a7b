#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -- BassLoftwright
exec build/release/src/app/bass-loftwright "$@"
