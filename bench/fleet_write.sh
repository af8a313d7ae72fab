#!/usr/bin/env bash
# A fleet written at once, beside the single card's time in the same run: 1, 10, 100 and 1,000
# emulated cards written and confirmed with the real timings by `ledcardctl set` (with the
# default bound of cards in flight and with none) and by the window's several-cards write,
# then under the emulator's --drop 0.3 and --stale 1. Each line gives the time and checks each
# verdict against what the cards hold (bench/fleet_write.cpp).
#
# Every run has a network namespace of its own (unshare -n, as root), so they all run side by
# side, on loopback, reaching nothing else; the lines are printed in their fixed order.
# Usage: bench/fleet_write.sh [BUILD_DIR]   (default build/bench)
set -euo pipefail
build=${1:-build/bench}
bench=$build/bench/fleet_write
[ -x "$bench" ] || { echo "build $bench first (scripts/bench.sh --build-only fleet_write)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=(
  "--cards 1" "--cards 10" "--cards 100" "--cards 1000" "--cards 1000 --parallel 0"
  "--cards 1 --window" "--cards 10 --window" "--cards 100 --window" "--cards 1000 --window"
  "--cards 100 -- --drop 0.3" "--cards 100 -- --stale 1" "--cards 100 --window -- --drop 0.3"
)
pids=()
for i in "${!runs[@]}"; do
  # shellcheck disable=SC2086  # each run's options are words
  XDG_RUNTIME_DIR=$work unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$bench" ${runs[$i]} \
    >"$work/$i.out" 2>"$work/$i.err" &
  pids+=("$!")
done
status=0
for i in "${!runs[@]}"; do
  wait "${pids[$i]}" || { status=1; cat "$work/$i.err" >&2; }
  cat "$work/$i.out"
done
exit $status
