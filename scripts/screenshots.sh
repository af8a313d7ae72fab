#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: the main window in English, Simplified and
# Traditional Chinese at 96 and at 120 dots per inch, and the About window. Each picture is of
# the real program, started under Xvfb from a temporary folder that holds a copy of the binary
# and a prepared SysCfg.ini; the program decides its language from that file and the locale,
# as it does on an operator's machine. Nothing is sent on any network.
#
# Usage: scripts/screenshots.sh [path/to/ledcard-config]   (default: builds build/screenshots)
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
if [ -z "$program" ]; then
  cmake -S . -B build/screenshots -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDCARD_TESTS=OFF \
    -DLEDCARD_BENCH=OFF >/dev/null
  cmake --build build/screenshots --target ledcard-config >/dev/null
  program=$root/build/screenshots/ledcard-config
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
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

# start_program <locale> <LgType> <dpi>: a fresh folder, binary and settings; waits for the
# main window and sets $window.
start_program() {
  local locale=$1 lgtype=$2 dpi=$3
  local run=$work/run-$locale-$dpi
  rm -rf "$run"
  mkdir -p "$run/home" "$run/runtime"
  chmod 700 "$run/runtime"
  cp "$program" "$run/ledcard-config"
  # Every block shown (DHCP=1); no adapter dialog; the loopback address, should the program
  # bind its endpoint, keeps even that on this machine.
  printf '%s\r\n' '[LgType]' "LgType=$lgtype" '[Params]' 'DeviceType=' 'CardColor=3' 'DHCP=1' \
    'SearchTimes=60' '[IsShowMulNetCard]' 'IsShowMulNetCard=0' '[ServerIP]' 'ServerIP=127.0.0.1' \
    >"$run/SysCfg.ini"
  # Qt takes the desktop's font dpi as its logical dpi; Xvfb alone has none to give.
  local font_dpi=()
  [ "$dpi" != 96 ] && font_dpi=(QT_FONT_DPI="$dpi")
  (cd "$run" && exec env -i PATH="$PATH" HOME="$run/home" XDG_RUNTIME_DIR="$run/runtime" \
     DISPLAY="$display" LANG="$locale" LC_ALL="$locale" "${font_dpi[@]}" \
     ./ledcard-config >"$run/program.log" 2>&1) &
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
