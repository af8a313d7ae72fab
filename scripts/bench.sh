#!/usr/bin/env bash
# Builds one benchmark into build/bench, a release build of its own (scripts/run.sh configures
# build/release without the benchmarks), and runs it with the arguments given. docs/performance.md
# gives each bench's command and its latest figures.
#
# Usage: scripts/bench.sh NAME [ARGUMENTS...]
#        scripts/bench.sh --build-only NAME      (builds it and stops, e.g. to run it as another user)
#   NAME  bench_codec, fleet_receive, fleet_ctl_search, fleet_window_search, startup_window,
#         confirmation_faults (bench/confirmation_faults.sh with build/bench's programs; its
#         argument is the number of writes per fault), or fleet_write (bench/fleet_write.sh)
# LEDCARD_BENCH_BUILD: an existing build folder configured with -DLEDCARD_BENCH=ON to build in
# instead of build/bench (the test command checks the documents' benches in its own build).
set -euo pipefail
# The tree this script belongs to, wherever it is called from (a link to the folder included).
root=$(dirname "$(dirname "$(readlink -f "$0")")")
cd "$root"
build_only=no
if [ "${1:-}" = --build-only ]; then build_only=yes; shift; fi
name=${1:?usage: scripts/bench.sh [--build-only] NAME [ARGUMENTS...]}
shift
scripts/deps.sh bench
jobs=${JOBS:-$(nproc)}

case "$name" in
  confirmation_faults) targets=(ledcard-sim ledcardctl) ;;
  fleet_write) targets=(fleet_write) ;;
  bench_codec | fleet_receive | fleet_ctl_search | fleet_window_search | startup_window)
    targets=("$name") ;;
  *) echo "scripts/bench.sh: no bench named '$name'" >&2; exit 2 ;;
esac

mkdir -p build
# One build at a time in the folder, should two benches be asked for at once.
exec 9>build/.bench.lock
flock 9
if [ -n "${LEDCARD_BENCH_BUILD:-}" ]; then
  build=$LEDCARD_BENCH_BUILD
  grep -q '^LEDCARD_BENCH:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null ||
    { echo "scripts/bench.sh: $build is not a build folder configured with -DLEDCARD_BENCH=ON" >&2; exit 2; }
  log=$build/bench-build.log
else
  build=build/bench
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DLEDCARD_TESTS=OFF -DLEDCARD_BENCH=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
  log=$build.log
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$log" 2>&1 || { cat "$log"; exit 1; }
flock -u 9
[ "$build_only" = yes ] && exit 0

if [ "$name" = confirmation_faults ]; then
  exec bench/confirmation_faults.sh "$build" "$@"
fi
if [ "$name" = fleet_write ]; then
  exec bench/fleet_write.sh "$build" "$@"
fi
exec "$build/bench/$name" "$@"
