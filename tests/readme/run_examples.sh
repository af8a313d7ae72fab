#!/usr/bin/env bash
# Runs every example of the README as written, in the order written, in a scratch folder whose
# build/release/bin is the folder of the programs under test, inside a network namespace of its
# own (its loopback, and a veth pair so that `ledcardctl adapters` has one to list), so
# that the examples' fixed loopback addresses and ports meet no other test and no packet
# leaves the machine. Needs root for the namespace; exits 77 (skipped) without it.
#
# The blocks fenced ```sh are the examples (the developers' commands of the benchmarks are
# fenced ```bash and left out), except the set-up commands at the top and those of the section
# "Install", which build and install the programs this test is given. A block whose
# one command starts the emulator is what the README runs "in one terminal": it is started in
# the background, waited for until it listens, and stopped at the next heading (it must then
# print its summary). What another block leaves running in the background (an emulator started
# with &) is stopped at the next heading of a section ("## "). A block that starts with #!/bin/sh is a script and runs with sh; every
# other block runs with bash -e and must succeed.
#
# Usage: run_examples.sh README.md BIN_DIR
set -euo pipefail
readme=$(realpath "$1")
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
mkdir -p "$work/build/release"
ln -s "$bin" "$work/build/release/bin"
cd "$work"

# The blocks, one file each, with the heading they stand under: blocks/N.sh and blocks/N.section.
mkdir blocks
awk -v dir=blocks '
  /^#+ / && !inblock { section = $0; next }
  /^```sh$/ && !inblock { inblock = 1; n++; file = dir "/" n ".sh"; print section > (dir "/" n ".section"); next }
  /^```$/ && inblock { inblock = 0; close(file); next }
  inblock { print > file }
' "$readme"

failures=0
stop_blocks() {
  for group in "${groups[@]}"; do
    kill -TERM -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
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
    kill -TERM -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
  done
  section_groups=()
}

is_server_block() {  # one command, the emulator in the foreground
  [ "$(grep -cv '^\s*\(#.*\)\?$' "$1")" -eq 1 ] &&
    grep -q '^build/release/bin/ledcard-sim .*[^&]\s*\(#.*\)\?$' "$1" && ! grep -q '&\s*\(#.*\)\?$' "$1"
}

section=
ran=0
for block in $(ls blocks/*.sh | sort -t/ -k2 -n); do
  heading=$(cat "${block%.sh}.section")
  if [ "$heading" != "$section" ]; then
    stop_blocks
    case "$heading" in "## "*) stop_section ;; esac
    section=$heading
  fi
  case "$heading" in
    "" | "# ledcard" | "## Install") continue ;;
  esac
  echo "== $heading: $(head -c 200 "$block" | grep -v '^#' | head -n 1)"
  ran=$((ran + 1))
  if is_server_block "$block"; then
    log=emulator-$ran.log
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
  shell=(bash -e)
  head -n 1 "$block" | grep -q '^#!/bin/sh' && shell=(sh)
  setsid -w "${shell[@]}" "$block" > "block-$ran.log" 2>&1 &
  group=$!
  section_groups+=("$group")
  if wait "$group"; then
    sed 's/^/    /' "block-$ran.log" | head -n 12
  else
    echo "FAILED (exit $?):"; sed 's/^/    /' "block-$ran.log"
    failures=$((failures + 1))
  fi
done
stop_section

echo "$ran examples run, $failures failed"
[ "$ran" -gt 0 ] && [ "$failures" -eq 0 ]
