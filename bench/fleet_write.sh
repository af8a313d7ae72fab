#!/usr/bin/env bash
# A fleet written at once, beside the single card's time in the same run: 1, 10, 100 and 1,000
# emulated cards written and confirmed with the real timings by `ledcardctl set` (with the
# default bound of cards in flight and with none) and by the window's several-cards write,
# then under the emulator's --drop 0.3 and --stale 1. Each line says the time and checks each
# verdict against what the cards hold (bench/fleet_write.cpp).
#
# Runs on loopback inside a network namespace of its own (unshare -n, as root).
# Usage: bench/fleet_write.sh [BUILD_DIR]   (default build/bench)
set -euo pipefail
build=${1:-build/bench}
bench=$build/bench/fleet_write
[ -x "$bench" ] || { echo "build $bench first (cmake --build $build --target fleet_write)" >&2; exit 2; }
if [ "${LEDCARD_BENCH_INSIDE:-}" != 1 ]; then
  exec unshare -n env LEDCARD_BENCH_INSIDE=1 bash "$0" "$@"
fi
ip link set lo up
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
status=0
for cards in 1 10 100 1000; do "$bench" --cards "$cards" || status=1; done
"$bench" --cards 1000 --parallel 0 || status=1
for cards in 1 10 100 1000; do "$bench" --cards "$cards" --window || status=1; done
"$bench" --cards 100 -- --drop 0.3 || status=1
"$bench" --cards 100 -- --stale 1 || status=1
"$bench" --cards 100 --window -- --drop 0.3 || status=1
exit $status
