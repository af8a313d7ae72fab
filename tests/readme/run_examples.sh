#!/usr/bin/env bash
# Runs every shell block of README.md and docs/*.md as written, in the order written, each
# document in a scratch folder of its own whose build/release/bin is the folder of the programs
# under test (scripts/, bench/, contrib/ and build/bench lead to the tree), inside a network namespace of its own (its
# loopback, and a veth pair so that `ledcardctl adapters` has one to list), so that the
# examples' fixed loopback addresses and ports meet no other test and no packet leaves the
# machine. Needs root for the namespace; exits 77 (skipped) without it.
#
# The blocks are those fenced ```sh or ```bash. A block marked on the line before its fence
#   <!-- not run by tests/readme: REASON -->
# is skipped, and the test says which and why (the set-up commands, an install into this
# machine, the Windows build...). The benchmarks' blocks (scripts/bench.sh) run too, with the
# real timings, unless LEDCARD_DOCS_BENCH=0, which skips them saying so, or
# LEDCARD_DOCS_BENCH=build, which builds each bench they name and runs none. A block whose one command starts the
# emulator is what a document runs "in one terminal": it is started in the background, waited
# for until it listens, and stopped at the next heading (it must then print its summary). What
# another block leaves running in the background (an emulator started with &) is stopped at
# the next heading of a section ("## ") and at the end of its document. A block that starts
# with #!/bin/sh is a script and runs with sh; every other block runs with bash -e and must
# succeed.
#
# Usage: run_examples.sh SOURCE_DIR BIN_DIR
set -euo pipefail
source_dir=$(realpath "$1")
bin=$(realpath "$2")

if [ -z "${LEDCARD_README_NAMESPACE:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the examples run in a network namespace of their own, which needs root"
    exit 77
  fi
  export LEDCARD_README_NAMESPACE=1
  exec unshare --net "$0" "$@"
fi
ip link set lo up
ip link add lan0 type veth peer name lan1   # both ends stay in here
ip addr add 192.0.2.10/24 dev lan0   # a documentation network that exists only in here
ip link set lan0 up; ip link set lan1 up

work=$(mktemp -d)
groups=()               # the foreground emulators' process groups, stopped at the next heading
declare -A emulator_log # their output
section_groups=()       # the other blocks' process groups, stopped at the next "## "
cleanup() {
  for group in "${groups[@]}" "${section_groups[@]}"; do
    kill -TERM -- "-$group" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
ran=0
skipped=0
checked=0
# Ends a block's process group: its shell ends at once on SIGTERM, the emulator it started
# once it has saved its state and printed its summary, which is what to wait for (and for its
# port to be free for the next block).
# A process of the group that has not ended (an orphan's zombie may wait long for its reaper).
group_running() {
  ps -e -o pgid=,stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { found = 1 }
                                           END { exit !found }'
}
end_group() {
  kill -TERM -- "-$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local _
  for _ in $(seq 1 100); do
    group_running "$1" || return 0
    sleep 0.1
  done
  kill -KILL -- "-$1" 2>/dev/null || true
}
stop_blocks() {
  for group in "${groups[@]}"; do
    end_group "$group"
    local log=${emulator_log[$group]:-}
    if [ -n "$log" ] && ! grep -q '^summary: ' "$log"; then
      echo "FAILED: the emulator stopped at the heading printed no summary:"
      sed 's/^/    /' "$log"
      failures=$((failures + 1))
    fi
  done
  groups=()
  emulator_log=()
}
stop_section() {
  stop_blocks
  for group in "${section_groups[@]}"; do
    end_group "$group"
  done
  section_groups=()
}

is_server_block() {  # one command, the emulator in the foreground
  [ "$(grep -cv '^\s*\(#.*\)\?$' "$1")" -eq 1 ] &&
    grep -q '^build/release/bin/ledcard-sim .*[^&]\s*\(#.*\)\?$' "$1" && ! grep -q '&\s*\(#.*\)\?$' "$1"
}

# run_document DOCUMENT: its blocks, in a scratch folder of its own.
# A benchmark's block under LEDCARD_DOCS_BENCH=build: every bench it names must be one that
# scripts/bench.sh knows and builds (in LEDCARD_BENCH_BUILD when set); none runs, for their
# figures take the real timings.
check_bench_block() {  # block where
  local names bench status=0
  names=$(grep -oE 'scripts/bench\.sh( --build-only)? [A-Za-z0-9_-]+' "$1" | awk '{print $NF}' |
          sort -u)
  for bench in $names; do
    "$source_dir/scripts/bench.sh" --build-only "$bench" > bench-check.log 2>&1 ||
      { status=$?; echo "FAILED: $2: scripts/bench.sh --build-only $bench (exit $status):"
        sed 's/^/    /' bench-check.log; }
  done
  if [ $status -eq 0 ]; then
    echo "-- built, not run, $2: $(echo $names) (LEDCARD_DOCS_BENCH=build)"
    checked=$((checked + 1))
  else
    failures=$((failures + 1))
  fi
}

run_document() {
  local document=$1 name
  name=$(realpath --relative-to="$source_dir" "$document")
  local scratch=$work/${name//\//_}
  mkdir -p "$scratch/build/release" "$scratch/blocks"
  ln -s "$bin" "$scratch/build/release/bin"
  ln -s "$source_dir/build/bench" "$scratch/build/bench"   # what scripts/bench.sh builds
  ln -s "$source_dir/scripts" "$scratch/scripts"
  ln -s "$source_dir/bench" "$scratch/bench"
  ln -s "$source_dir/contrib" "$scratch/contrib"
  cd "$scratch"
  # What a block keeps in its user's folder (Ansible's collections, the window's settings) stays
  # in the scratch folder.
  mkdir -p "$scratch/home"
  export HOME=$scratch/home
  unset XDG_CONFIG_HOME

  # The blocks, one file each: blocks/N.sh, with its heading (N.section), its line in the
  # document (N.line) and, when it is marked, why it is not run (N.skip).
  awk -v dir=blocks '
    /^#+ / && !inblock && !infence { section = $0 }
    /^<!-- not run by tests\/readme: .* -->$/ && !inblock && !infence {
      reason = $0; sub(/^<!-- not run by tests\/readme: /, "", reason); sub(/ -->$/, "", reason)
      marked = NR; next
    }
    /^```(sh|bash)$/ && !inblock && !infence {
      inblock = 1; n++; file = dir "/" n ".sh"
      print section > (dir "/" n ".section"); print NR > (dir "/" n ".line")
      if (marked == NR - 1) print reason > (dir "/" n ".skip")
      printf "" > file; next
    }
    /^```/ && !inblock { infence = !infence; next }
    /^```$/ && inblock { inblock = 0; close(file); next }
    inblock { print > file }
    !/^$/ { if (marked != NR) marked = 0 }
  ' "$document"

  local section= block heading line
  for block in $(ls blocks/*.sh 2>/dev/null | sort -t/ -k2 -n); do
    heading=$(cat "${block%.sh}.section")
    line=$(cat "${block%.sh}.line")
    if [ "$heading" != "$section" ]; then
      stop_blocks
      case "$heading" in "## "*) stop_section ;; esac
      section=$heading
    fi
    if [ -f "${block%.sh}.skip" ]; then
      echo "-- skipped $name:$line ($heading): $(cat "${block%.sh}.skip")"
      skipped=$((skipped + 1))
      continue
    fi
    if [ "${LEDCARD_DOCS_BENCH:-1}" != 1 ] && grep -q 'scripts/bench\.sh' "$block"; then
      if [ "$LEDCARD_DOCS_BENCH" = build ]; then
        check_bench_block "$block" "$name:$line ($heading)"
      else
        echo "-- skipped $name:$line ($heading): a benchmark, and LEDCARD_DOCS_BENCH=0"
        skipped=$((skipped + 1))
      fi
      continue
    fi
    echo "== $name:$line ($heading): $(grep -v '^\s*#' "$block" | head -n 1 | head -c 160)"
    ran=$((ran + 1))
    if is_server_block "$block"; then
      local log=emulator-$ran.log group
      setsid bash -e "$block" > "$log" 2>&1 &
      group=$!
      groups+=("$group")
      emulator_log[$group]=$log
      for _ in $(seq 1 200); do
        grep -q 'listening on' "$log" && break
        sleep 0.1
      done
      if grep -q 'listening on' "$log"; then
        sed 's/^/    /' "$log"
      else
        echo "FAILED: the emulator did not start:"; sed 's/^/    /' "$log"
        failures=$((failures + 1))
      fi
      continue
    fi
    local shell=(bash -e) group status
    head -n 1 "$block" | grep -q '^#!/bin/sh' && shell=(sh)
    setsid -w "${shell[@]}" "$block" > "block-$ran.log" 2>&1 &
    group=$!
    section_groups+=("$group")
    status=0
    wait "$group" || status=$?
    if [ "$status" -eq 0 ]; then
      sed 's/^/    /' "block-$ran.log" | head -n 12
    else
      echo "FAILED (exit $status):"; sed 's/^/    /' "block-$ran.log"
      failures=$((failures + 1))
    fi
  done
  stop_section
}

documents=("$source_dir/README.md")
for document in "$source_dir"/docs/*.md; do documents+=("$document"); done
for document in "${documents[@]}"; do
  run_document "$document"
done

echo "$ran blocks run, $checked benchmarks' blocks built and not run, $skipped skipped, $failures failed"
[ "$ran" -gt 0 ] && [ "$failures" -eq 0 ]
