#!/usr/bin/env bash
# The installer in a fresh Wine prefix, inside the caller's network namespace and display, as
# an operator named 张三 on a Simplified Chinese Windows runs it: over an older version, which
# it replaces; then the Start-menu entry starts the window as Explorer does (no console comes
# with it), the window keeps SysCfg.ini in the user's folder, ledcardctl answers from the
# install folder; the uninstall removes every installed file.
# The caller sets WINEPREFIX, USER, LC_ALL and LOCPATH (a folder with the zh_CN.UTF-8 locale).
# Usage (from scripts/windows.sh): windows-install-test.sh MSI OLDER-MSI VERSION PICTURE
set -euo pipefail
msi=$1 older=$2 version=$3 picture=$4
chinese_title="显示屏控制卡参数配置 V$version"
drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/ledcard"
user_settings="$drive/users/$USER/AppData/Local/ledcard/SysCfg.ini"

fail() { echo "installer: $*"; exit 1; }

. "$(dirname "$0")/wine-windows.sh"

fail_showing_windows() { echo "installer: $*"; show_windows "$picture.failed.png"; exit 1; }

# The processes of this prefix alone: other Wine sessions may run on the machine.
prefix_processes() {
  local process
  for process in /proc/[0-9]*; do
    grep -qzx "WINEPREFIX=$WINEPREFIX" "$process/environ" && tr '\0' ' ' <"$process/cmdline" &&
      echo
  done 2>/dev/null  # a process that ends meanwhile
  return 0
}

# The uninstall entries whose name is ledcard, as "name|version|key".
uninstall_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '
      /^HKEY_/ { key = $0; name = "" }
      $1 == "DisplayName" { name = $3 }
      $1 == "DisplayVersion" && name == "ledcard" { print name "|" $3 "|" key }'
}

msiexec_quietly() {  # /i|/x file
  wine msiexec "$1" "$(winepath -w "$2")" /qn </dev/null >/dev/null 2>&1 ||
    fail "msiexec $1 $(basename "$2") failed ($?)"
}

ip link set lo up
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init </dev/null >/dev/null 2>&1

msiexec_quietly /i "$older"
[ "$(uninstall_entries | cut -d'|' -f2)" = 0.1 ] || fail "the older version is not installed"
msiexec_quietly /i "$msi"
entries=$(uninstall_entries)
[ "$(echo "$entries" | cut -d'|' -f1-2)" = "ledcard|$version" ] ||
  fail "after the upgrade the uninstall entries are: ${entries:-none}"
echo "$version replaced 0.1: one uninstall entry, \"ledcard\" $version"
product=$(echo "$entries" | sed 's/.*\\//')
wine reg query 'HKCR\Installer\Products' /s 2>/dev/null | tr -d '\r' |
  grep -q 'ProductIcon .*\\'"$product"'\\ledcard.ico$' || fail "the uninstall entry has no icon"

for file in ledcard-config.exe ledcardctl.exe ledcard-sim.exe Qt6Core.dll platforms/qwindows.dll \
            README.txt THIRD-PARTY-NOTICES.txt licenses/LGPL-3.0.txt installed.txt; do
  [ -f "$installed/$file" ] || fail "C:\\Program Files\\ledcard\\$file is missing"
done
answer=$(cd "$installed" && wine ./ledcardctl.exe --version </dev/null 2>&1 | tr -d '\r')
[ "$answer" = "ledcardctl $version" ] || fail "ledcardctl.exe --version answered \"$answer\""
echo "C:\\Program Files\\ledcard holds $(find "$installed" -type f | wc -l) files;" \
     "ledcardctl.exe --version: $answer"

# Wine keeps the Start menu of a per-machine install in the user's profile, Windows in
# ProgramData: either will do.
shortcut=$(find "$drive/users/$USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
                "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs" \
                -name 'LED card configuration.lnk' 2>/dev/null | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry \"LED card configuration\""
echo "Start-menu entry: ${shortcut#"$drive/"}"

# Started through its shortcut, as Explorer starts it.
[ ! -e "$user_settings" ] || fail "SysCfg.ini is in the user's folder before the first start"
wine start "$(winepath -w "$shortcut")" </dev/null >/dev/null 2>&1 &
close_message_over_window "$chinese_title" ||
  fail_showing_windows "the Start-menu entry brought up no window titled \"$chinese_title\"" \
    "with the message about the missing adapters, or the message stayed on Return"
sleep 2  # the first paint
import -window "$main" "$picture"
processes=$(prefix_processes)
echo "$processes" | grep -q 'ledcard-config\.exe' || fail "no ledcard-config.exe among: $processes"
! echo "$processes" | grep -qi 'conhost\.exe' ||
  fail "a console came with the window: $(echo "$processes" | grep -i conhost)"
echo "the Start-menu entry started the window \"$chinese_title\", and no console with it"
close_main_window "! prefix_processes | grep -q 'ledcard-config\\.exe'" ||
  fail_showing_windows "the window did not close on Alt+F4"
[ -f "$user_settings" ] ||
  fail "no SysCfg.ini in C:\\users\\$USER\\AppData\\Local\\ledcard after the window closed"
[ ! -e "$installed/SysCfg.ini" ] || fail "SysCfg.ini was written into Program Files"
echo "the window kept SysCfg.ini in C:\\users\\$USER\\AppData\\Local\\ledcard"

msiexec_quietly /x "$msi"
[ ! -e "$installed" ] ||
  fail "left after the uninstall: $(cd "$installed" && find . -mindepth 1 | head)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left after the uninstall"
[ -z "$(uninstall_entries)" ] || fail "the uninstall entry is left after the uninstall"
echo "the uninstall removed C:\\Program Files\\ledcard, the Start-menu entry and the uninstall" \
     "entry"
