#!/bin/sh
# The zip in a fresh Wine prefix, inside the caller's network namespace and display, unpacked
# where an operator might: into a folder with spaces and Chinese characters in its name. The
# window must come up with nothing else installed. Closes the message a host without adapters
# gets, takes a picture of the window, closes it the way the operator does, and checks that
# SysCfg.ini was written beside the .exe and is read there; then starts it again on a screen of
# 120 dpi, where every window is 1.25 times its designed size; then once more for a user of a
# Simplified Chinese Windows, who gets the window in Simplified Chinese.
# CHINESE_LOCPATH: a folder holding the glibc locale zh_CN.UTF-8.
# Usage (from scripts/windows.sh): windows-smoke.sh ZIP PICTURE CHINESE-PICTURE
set -eu
zip=$1 picture=$2 chinese_picture=$3
title="Display control card parameter configuration V3.70"
chinese_title="显示屏控制卡参数配置 V3.70"

. "$(dirname "$0")/wine-windows.sh"

# Starts the window (with the Unix locale $1 for Wine, whose user locale follows it), titled
# $2, and closes the message about the missing adapters; sets `program` and `main`.
start_window() {
  (cd "$folder" && LC_ALL=$1 wine ./ledcard-config.exe </dev/null >/dev/null 2>&1) &
  program=$!
  close_message_over_window "$2" || {
    echo "no window titled \"$2\" with the message about the missing adapters came up, or" \
         "the message stayed on Return"
    show_windows "$picture.failed.png"; exit 1
  }
}

close_window() {
  close_main_window "! kill -0 $program 2>/dev/null" || {
    echo "the window did not close on Alt+F4"; show_windows "$picture.failed.png"; exit 1
  }
}

ip link set lo up
wineserver -p
# The prefix's wineserver holds the caller's output open: it must not outlive a failure.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init </dev/null >/dev/null 2>&1
unpacked="$WINEPREFIX/drive_c/users/Public/LED 工具 测试"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
folder=$(echo "$unpacked"/ledcard-*-win64)

start_window "$LC_ALL" "$title"
sleep 2  # the first paint
import -window "$main" "$picture"
close_window
[ -f "$folder/SysCfg.ini" ] ||
  { echo "no SysCfg.ini beside the .exe after the window closed"; exit 1; }
echo "the window came up as \"$title\" in C:\\users\\Public\\$(basename "$unpacked") and wrote" \
     "$(wc -l <"$folder/SysCfg.ini") lines of SysCfg.ini beside the .exe at exit"
# Read there at the next start: English, as the operator left it, whatever the locale.
sed -i 's/^LgType=.*/LgType=2/' "$folder/SysCfg.ini"

# The screen must be taller than the scaled window, or the window is fitted to it.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1
wineserver -k; wineserver -p  # the new resolution is read when Wine starts
start_window "$LC_ALL" "$title"
sleep 2  # the start-up's last resize
eval "$(xdotool getwindowgeometry --shell "$main")"
close_window
wineserver -k
# 793 x 662 designed (the configuration-mode group hidden, the status line below), times 1.25,
# rounded.
[ "${WIDTH}x${HEIGHT}" = 991x828 ] || { echo "at 120 dpi the window is ${WIDTH}x${HEIGHT}, not 991x828"; exit 1; }
echo "at 120 dpi the window is ${WIDTH}x${HEIGHT}: 1.25 times its designed 793x662"

# Wine takes the user's locale from the Unix one when its prefix starts: a prefix of its own,
# with the locale glibc lacks from the caller (without it Wine starts nothing from this
# folder). The settings file beside the .exe says English, and is read there; without it the
# locale decides the language.
export WINEPREFIX="$WINEPREFIX-zh" LOCPATH="$CHINESE_LOCPATH"
rm -rf "$WINEPREFIX"; mkdir -p "$WINEPREFIX"
LC_ALL=zh_CN.UTF-8 wineserver -p
LC_ALL=zh_CN.UTF-8 wineboot --init </dev/null >/dev/null 2>&1
start_window zh_CN.UTF-8 "$title"
close_window
echo "with a Simplified Chinese locale the window read LgType=2 from its SysCfg.ini: \"$title\""
rm "$folder/SysCfg.ini"
start_window zh_CN.UTF-8 "$chinese_title"
sleep 2  # the first paint
import -window "$main" "$chinese_picture"
close_window
wineserver -k
rm -rf "$WINEPREFIX" "$folder/SysCfg.ini"
echo "with a Simplified Chinese locale and no settings the window came up as \"$chinese_title\""
