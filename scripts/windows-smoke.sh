#!/bin/sh
# The unpacked zip in a fresh Wine prefix, inside the caller's network namespace and display:
# the window must come up with nothing else installed. Closes the message a host without
# adapters gets, takes a picture of the window, closes it the way the operator does, and
# checks that SysCfg.ini was written beside the .exe.
# Usage (from scripts/windows.sh): windows-smoke.sh FOLDER PICTURE
set -eu
folder=$1 picture=$2
title="Display control card parameter configuration V3.70"

ip link set lo up
wineserver -p
wineboot --init </dev/null >/dev/null 2>&1
rm -f "$folder/SysCfg.ini"
(cd "$folder" && wine ./ledcard-config.exe </dev/null >/dev/null 2>&1) &
program=$!

# Waits up to 60 s for a mapped X window named exactly $1; prints its id.
window_named() {
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

# The message box carries the program's name; its OK button sits at its lower right.
if message=$(window_named ledcard); then
  eval "$(xdotool getwindowgeometry --shell "$message")"
  xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 20)) click 1
fi
main=$(window_named "$title") || { echo "the window did not come up"; exit 1; }
sleep 2  # the first paint
import -window "$main" "$picture"
# Alt+F4 on the main window, as the operator closes it.
xdotool windowfocus "$main" key alt+F4
for _ in $(seq 60); do kill -0 "$program" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$program" 2>/dev/null; then
  echo "the window did not close on Alt+F4"; wineserver -k; exit 1
fi
wineserver -k || true
[ -f "$folder/SysCfg.ini" ] || { echo "no SysCfg.ini beside the .exe after the window closed"; exit 1; }
echo "the window came up as \"$title\" and wrote $(wc -l <"$folder/SysCfg.ini") lines of SysCfg.ini at exit"
