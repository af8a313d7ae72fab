#!/usr/bin/env bash
# Builds the configuration tool and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDCARD_TESTS=OFF -DLEDCARD_BENCH=OFF >/dev/null
cmake --build build/release --target ledcard-config ledcard-sim ledcardctl
exec build/release/ledcard-config "$@"
