#!/usr/bin/env bash
# Builds everything and passes every test: the suite, the suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, each decoder under libFuzzer for a bounded time, and then the
# Windows build with its suite under Wine (scripts/windows.sh; LEDCARD_SKIP_WINDOWS=1 skips it).
# FUZZ_SECONDS (default 30) sets each fuzzer's run; JOBS the parallelism (default: cores).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-30}
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

echo "== the layout of the code: every source as .clang-format says"
# The same clang-format as the archive's (14), over what the tree holds.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
else
  find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
fi

# Unity builds compile each library's and each test folder's files together: the Qt and
# GoogleTest headers are parsed once per batch, which keeps a clean build within a few minutes
# on two cores.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)

if [ "$jobs" -gt 2 ]; then
  echo "== build and test (release)"
  # Built as the package is (Debian's hardening flags), so that the package is made of these
  # programs rather than compiled again.
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DLEDCARD_DEBIAN_BUILDFLAGS=ON -DLEDCARD_BENCH=ON "${unity[@]}" >/dev/null
  cmake --build build/test -j "$jobs"
  # The documents' benchmarks take the real timings, minutes of them: the suite checks that each
  # one builds and leaves running them to scripts/bench.sh.
  LEDCARD_DOCS_BENCH=build LEDCARD_BENCH_BUILD=$PWD/build/test \
    ctest --test-dir build/test -j "$jobs" --output-on-failure
  sanitized_bench=OFF
  package_from=(build/test)
  package_build=build/test
  docs_bench_in_asan=(LEDCARD_DOCS_BENCH=0)
else
  # On two cores every program would be compiled twice: the suite runs once, under the
  # sanitizers, and that build makes the benchmarks too.
  echo "(two cores: everything is built once and the suite runs under the sanitizers)"
  sanitized_bench=ON
  # The package is made of release programs: scripts/package.sh builds the three of them alone,
  # in unity batches.
  package_from=()
  package_build=build/package
  docs_bench_in_asan=(LEDCARD_DOCS_BENCH=build LEDCARD_BENCH_BUILD=$PWD/build/asan)
fi

echo "== Debian package: build from the release build, lintian, install test"
scripts/package.sh "${package_from[@]}"
echo "== the package built again from a clone of the commit: the same bytes"
scripts/reproducible.sh "$package_build"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
# Unoptimised: the suite's code is compiled once and run for seconds, so compiling it at -O1
# would cost more than it saves.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DLEDCARD_SANITIZE=ON -DLEDCARD_BENCH=$sanitized_bench "${unity[@]}" >/dev/null
cmake --build build/asan -j "$jobs"
# The documents' benchmarks have been built in the release suite already (when there is one).
env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "${docs_bench_in_asan[@]}" \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

echo "== fuzz each decoder for ${fuzz_seconds} s"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDCARD_FUZZ=ON "${unity[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build build/fuzz -j "$jobs"
pids=()
for f in build/fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=build/fuzz/corpus/$name; mkdir -p "$corpus"
  seeds=fuzz/seeds/${name#fuzz_}
  [ -d "$seeds" ] || seeds=
  "$f" -max_total_time="$fuzz_seconds" -max_len=1024 -print_final_stats=1 "$corpus" $seeds \
    >"build/fuzz/$name.log" 2>&1 &
  pids+=("$!:$name")
done
status=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' build/fuzz/$name.log | grep -o '[0-9]*$') runs, no crash"
  else
    echo "fuzz $name FAILED:"; tail -n 40 "build/fuzz/$name.log"; status=1
  fi
done
[ $status -eq 0 ] && echo "all fuzzers passed"

echo "== the Windows build, its suite under Wine, the zip and the installer"
if [ "${LEDCARD_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "LEDCARD_SKIP_WINDOWS=1: the Windows build and its tests under Wine are skipped"
else
  scripts/windows.sh all || status=1
fi
exit $status
