#!/usr/bin/env bash
# Builds the physical model and the TOML library's tests with clang, the compiler the
# fuzzing steps use and one that users build with. The whole tree builds with it
# (CC=clang CXX=clang++ bash scripts/build.sh build/clang); this step keeps the parts
# where the two compilers have parted ways before (the model's vector code, a
# recursive type in the TOML tests) in check at the cost of a minute or two.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
CC=clang CXX=clang++ bash scripts/build.sh build/clang -DCMAKE_BUILD_TYPE=Release -DLOFTWRIGHT_BENCH=OFF \
    -- loftwright_synth toml_tests
