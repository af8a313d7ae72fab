#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: the main window in English, Simplified and
# Traditional Chinese at 96 and at 120 dots per inch, the About window, and a search of an
# emulated fleet (the search window half-way, then the main window with the fleet listed and
# the first card read into the panel). Each picture is of the real program, started under Xvfb
# from a temporary folder that holds a copy of the binary and a prepared SysCfg.ini; the
# program decides its language from that file and the locale, as it does on an operator's
# machine. The search runs inside a network namespace of the script's own (root only), where
# the program and the emulator see nothing but that namespace: nothing is sent on any network.
#
# Usage: scripts/screenshots.sh [path/to/ledcard-config [path/to/ledcard-sim]]
#        (default: builds both in build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/docs/screenshots
mkdir -p "$out"

scripts/deps.sh screenshots
if ! command -v xdotool >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xdotool
  else
    echo "xdotool is missing. Run as root: apt-get install -y xdotool" >&2
    exit 1
  fi
fi

program=${1:-}
sim=${2:-}
if [ -z "$program" ] || [ -z "$sim" ]; then
  cmake -S . -B build/screenshots -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDCARD_TESTS=OFF \
    -DLEDCARD_BENCH=OFF >/dev/null
  cmake --build build/screenshots --target ledcard-config ledcard-sim >/dev/null
  program=${program:-$root/build/screenshots/bin/ledcard-config}
  sim=${sim:-$root/build/screenshots/bin/ledcard-sim}
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
sim_pid=
netns=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$netns" ] && ip netns delete "$netns" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))

start_x() {  # dpi
  Xvfb "$display" -screen 0 1280x1024x24 -dpi "$1" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  exit 1
}

stop_x() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# A network namespace for the programs (root only): loopback for the emulated fleet and one
# made-up adapter with two addresses, of which the settings name the first, so the program
# binds there without asking. Without root the program runs beside everything else, bound to
# what the host gives it, and the search pictures are left out; it sends nothing either way.
search_seconds=6
tool_address=127.0.0.1
if [ "$(id -u)" -eq 0 ] && command -v ip >/dev/null; then
  netns=lcshots-$$
  ip netns add "$netns"
  ip -n "$netns" link set lo up
  # Both ends of a veth pair stay inside: an adapter that leads nowhere.
  ip -n "$netns" link add eth0 type veth peer name eth1
  ip -n "$netns" addr add 10.77.0.1/24 dev eth0
  ip -n "$netns" addr add 10.77.1.1/24 dev eth0
  ip -n "$netns" link set eth1 up
  ip -n "$netns" link set eth0 up
  tool_address=10.77.0.1
fi

# start_program <locale> <LgType> <dpi> [tag]: a fresh folder, binary and settings; waits for
# the main window and sets $window.
start_program() {
  local locale=$1 lgtype=$2 dpi=$3 tag=${4:-}
  local run=$work/run-$locale-$dpi$tag
  rm -rf "$run"
  mkdir -p "$run/home" "$run/runtime"
  chmod 700 "$run/runtime"
  cp "$program" "$run/ledcard-config"
  # Every block shown (DHCP=1); the namespace's own address, without the adapter dialog.
  printf '%s\r\n' '[LgType]' "LgType=$lgtype" '[Params]' 'DeviceType=' 'CardColor=3' 'DHCP=1' \
    "SearchTimes=$search_seconds" '[IsShowMulNetCard]' 'IsShowMulNetCard=0' '[ServerIP]' \
    "ServerIP=$tool_address" >"$run/SysCfg.ini"
  # Qt takes the desktop's font dpi as its logical dpi; Xvfb alone has none to give.
  local font_dpi=()
  [ "$dpi" != 96 ] && font_dpi=(QT_FONT_DPI="$dpi")
  local inside=()
  [ -n "$netns" ] && inside=(ip netns exec "$netns")
  (cd "$run" && exec "${inside[@]}" env -i PATH="$PATH" HOME="$run/home" \
     XDG_RUNTIME_DIR="$run/runtime" DISPLAY="$display" LANG="$locale" LC_ALL="$locale" \
     "${font_dpi[@]}" ./ledcard-config >"$run/program.log" 2>&1) &
  app_pid=$!
  window=$(DISPLAY=$display timeout 20 xdotool search --all --sync --onlyvisible --pid "$app_pid" \
    --name 'V3\.70' | head -n1)
  sleep 1  # let the first paint finish
}

stop_program() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

shoot() {  # window file
  DISPLAY=$display import -window "$1" "$2"
  echo "wrote ${2#"$root"/}"
}

for dpi in 96 120; do
  start_x "$dpi"
  for shot in "en en_US.UTF-8 2" "zh-hans zh_CN.UTF-8 0" "zh-hant zh_TW.UTF-8 1"; do
    read -r name locale lgtype <<<"$shot"
    start_program "$locale" "$lgtype" "$dpi"
    shoot "$window" "$out/main-$name-$dpi.png"
    if [ "$name" = en ] && [ "$dpi" = 96 ]; then
      # Help, then About..., by their menu accelerators.
      DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers alt+h
      sleep 0.5
      DISPLAY=$display xdotool key a
      about=$(DISPLAY=$display timeout 20 xdotool search --all --sync --onlyvisible \
        --pid "$app_pid" --name '^About\.\.\.$' | head -n1)
      sleep 1
      shoot "$about" "$out/about-en.png"
    fi
    stop_program
  done
  stop_x
done

# A search by address of an emulated fleet on the namespace's loopback, in English at 96 dpi:
# the search window half-way through, then the main window with the fleet listed and the first
# card read into the panel.
if [ -n "$netns" ]; then
  start_x 96
  ip netns exec "$netns" "$sim" --bind 127.0.77.2 --cards 40 --firmware 53,54 \
    >"$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$work/sim.log" && break
    sleep 0.1
  done
  start_program en_US.UTF-8 2 96 -search
  # Configuration, then search devices by IP, by their menu accelerators.
  DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers alt+c
  sleep 0.5
  DISPLAY=$display xdotool key a
  # "指定IP地址搜索设备"; xdotool matches only the ASCII part of a title, and ignores case.
  assign=
  for _ in $(seq 100); do
    assign=$(DISPLAY=$display xdotool search --all --onlyvisible --pid "$app_pid" --name 'IP' |
      grep -vx "$window" | head -n1 || true)
    [ -n "$assign" ] && break
    sleep 0.1
  done
  DISPLAY=$display xdotool windowfocus --sync "$assign"
  sleep 0.3
  # The first field has the focus; each part replaces a field's text, Tab goes on.
  for part in 127 0 77 2; do
    DISPLAY=$display xdotool key --clearmodifiers ctrl+a
    DISPLAY=$display xdotool type "$part"
    DISPLAY=$display xdotool key Tab
  done
  DISPLAY=$display xdotool key space
  search=$(DISPLAY=$display timeout 20 xdotool search --all --sync --onlyvisible \
    --pid "$app_pid" --name '^Search\.\.\.$' | head -n1)
  # Two search requests (at 1.2 s and 2.4 s) have been answered; the countdown is at 3.
  sleep 2.7
  shoot "$search" "$out/search-en-96.png"
  sleep $((search_seconds - 2))
  shoot "$window" "$out/fleet-en-96.png"
  stop_program
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
  stop_x
else
  echo "the search pictures need root (a network namespace for the program and the emulator); left out" >&2
fi
