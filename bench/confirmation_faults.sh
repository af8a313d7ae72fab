#!/usr/bin/env bash
# How far a "confirmed" can be trusted: writes of one card under each of the emulator's faults,
# each verdict checked against what the card really holds afterwards. A false confirm is a
# write reported as confirmed that the card does not hold; a false failure is a write reported
# as not confirmed that the card does hold (harmless: the operator writes again).
#
# The forged-reply row: the card ignores every write, and a second host on the link (the
# emulator's --forge-from) answers the writer in the card's name with the values written, from
# another address. Only a client that takes a reply as the card's when it comes from the card's
# address shows 0 false confirms there; one that does not check the sender confirms every write.
# What the card holds is read from another local address, which the forger does not answer.
#
# Runs on loopback inside a network namespace of its own (unshare -n), so nothing leaves the
# machine and nothing clashes with other programs' ports. The faults run side by side, each
# with a card and a client of its own; the table is printed in its fixed order.
#
# Usage: bench/confirmation_faults.sh [BUILD_DIR] [WRITES_PER_FAULT]   (build/test, 100)
#        scripts/bench.sh confirmation_faults [WRITES_PER_FAULT] builds build/bench and runs it
set -euo pipefail
build=${1:-build/test}
writes=${2:-100}
sim=$build/bin/ledcard-sim
ctl=$build/bin/ledcardctl
[ -x "$sim" ] && [ -x "$ctl" ] || { echo "build $sim and $ctl first" >&2; exit 2; }

if [ "${LEDCARD_BENCH_INSIDE:-}" != 1 ]; then
  exec unshare -n env LEDCARD_BENCH_INSIDE=1 bash "$0" "$@"
fi
ip link set lo up

forger=127.0.71.66
port=18871
work=$(mktemp -d)
# errexit holds in the trap too: a kill with nothing left to kill must not end it early.
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# The card's width as it holds it: the last of `reads` answered reads (a card answering late
# gives its old values to the first ones), each tried again while it is lost.
held_width() {
  local reads=$1 width=unknown tool=$2 card=$3
  for _ in $(seq "$reads"); do
    width=unknown
    for _ in $(seq 20); do
      if "$ctl" --local "$truth" --target "$card" --port "$port" --timeout-ms 100 \
           get --ip "$card" --json 2>/dev/null >"$work/get-$card.json"; then
        width=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["PixelWidth"])' \
                  "$work/get-$card.json")
        break
      fi
    done
  done
  echo "$width"
}

# run_fault NUMBER NAME READS-TO-TRUTH [EMULATOR OPTIONS...]: the fault's line, in its file
run_fault() {
  local number=$1 name=$2 truth_reads=$3; shift 3
  local tool=127.0.71.$((2 * number + 1)) card=127.0.71.$((2 * number + 2))
  # What the card holds is read from an address of its own, which a forger does not answer.
  local truth=127.0.71.$((100 + number))
  "$sim" --bind "$card" --port "$port" --seed 7 "$@" >"$work/sim-$name.log" 2>&1 &
  local sim_pid=$!
  for _ in $(seq 100); do grep -q "listening on" "$work/sim-$name.log" && break; sleep 0.05; done
  local confirmed=0 refused=0 false_confirms=0 false_failures=0 unknown=0
  for i in $(seq "$writes"); do
    local width=$((64 + i))
    local line
    line=$("$ctl" --local "$tool" --target "$card" --port "$port" --timeout-ms 100 \
             set --ip "$card" --delay-ms 20 --interval-ms 40 "PixelWidth=$width" 2>/dev/null | head -n1 || true)
    local held
    held=$(held_width "$truth_reads" "$tool" "$card")
    if [ "$held" = unknown ]; then unknown=$((unknown + 1)); continue; fi
    case "$line" in
      *": confirmed"*)
        confirmed=$((confirmed + 1))
        [ "$held" = "$width" ] || false_confirms=$((false_confirms + 1)) ;;
      *)
        refused=$((refused + 1))
        [ "$held" = "$width" ] && false_failures=$((false_failures + 1)) ;;
    esac
  done
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true
  printf '%-16s writes=%d confirmed=%d not-confirmed=%d false-confirms=%d false-failures=%d unverifiable=%d\n' \
    "$name" "$writes" "$confirmed" "$refused" "$false_confirms" "$false_failures" "$unknown" \
    >"$work/result-$number"
}

run_fault 1 none 1 &
run_fault 2 ignore-writes 1 --ignore-writes &
run_fault 3 drop-0.5 1 --drop 0.5 &
run_fault 4 stale-2 3 --stale 2 &
run_fault 5 garbage 1 --garbage &
run_fault 6 forged-reply 1 --ignore-writes --forge-from "$forger" &
wait
cat "$work"/result-1 "$work"/result-2 "$work"/result-3 "$work"/result-4 "$work"/result-5 \
    "$work"/result-6
