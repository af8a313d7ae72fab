#!/usr/bin/env bash
# Builds the three programs into build/release/bin (where the README's examples find them) and
# starts the configuration window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDCARD_TESTS=OFF -DLEDCARD_BENCH=OFF >/dev/null
cmake --build build/release --target ledcard-config ledcard-sim ledcardctl
exec build/release/bin/ledcard-config "$@"
