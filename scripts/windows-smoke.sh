#!/bin/sh
# The unpacked zip in a fresh Wine prefix, inside the caller's network namespace and display:
# the window must come up with nothing else installed. Closes the message a host without
# adapters gets, takes a picture of the window, closes it the way the operator does, and
# checks that SysCfg.ini was written beside the .exe; then starts it again on a screen of
# 120 dpi, where every window is 1.25 times its designed size.
# Usage (from scripts/windows.sh): windows-smoke.sh FOLDER PICTURE
set -eu
folder=$1 picture=$2
title="Display control card parameter configuration V3.70"

# Waits up to 60 s for a mapped X window named exactly $1; prints its id.
window_named() {
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

# Starts the window; sets `program` and `main`.
start_window() {
  (cd "$folder" && wine ./ledcard-config.exe </dev/null >/dev/null 2>&1) &
  program=$!
  # The message box carries the program's name; its OK button sits at its lower right.
  if message=$(window_named ledcard); then
    eval "$(xdotool getwindowgeometry --shell "$message")"
    xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 20)) click 1
  fi
  main=$(window_named "$title") || { echo "the window did not come up"; exit 1; }
}

# Alt+F4 on the main window, as the operator closes it.
close_window() {
  xdotool windowfocus "$main" key alt+F4
  for _ in $(seq 60); do kill -0 "$program" 2>/dev/null || return 0; sleep 0.5; done
  echo "the window did not close on Alt+F4"; exit 1
}

ip link set lo up
wineserver -p
wineboot --init </dev/null >/dev/null 2>&1
rm -f "$folder/SysCfg.ini"

start_window
sleep 2  # the first paint
import -window "$main" "$picture"
close_window
[ -f "$folder/SysCfg.ini" ] || { echo "no SysCfg.ini beside the .exe after the window closed"; exit 1; }
echo "the window came up as \"$title\" and wrote $(wc -l <"$folder/SysCfg.ini") lines of SysCfg.ini at exit"

# The screen must be taller than the scaled window, or the window is fitted to it.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1
wineserver -k; wineserver -p  # the new resolution is read when Wine starts
start_window
sleep 2  # the start-up's last resize
eval "$(xdotool getwindowgeometry --shell "$main")"
close_window
wineserver -k
# 793 x 630 designed (the configuration-mode group hidden), times 1.25, rounded.
[ "${WIDTH}x${HEIGHT}" = 991x788 ] || { echo "at 120 dpi the window is ${WIDTH}x${HEIGHT}, not 991x788"; exit 1; }
echo "at 120 dpi the window is ${WIDTH}x${HEIGHT}: 1.25 times its designed 793x630"
