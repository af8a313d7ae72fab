#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: the main window in English, Simplified and
# Traditional Chinese at 96, 120 and 144 dots per inch, the About window, and searches of an
# emulated fleet: the search window half-way, then in each language the main window with the
# fleet listed, the first card selected and read into the panel, and the scan-mode list open;
# a write's confirmation told in the status line, a write to three cards with its status column,
# the network log, and the hint of a search whose cards answered on the other adapter; and in
# each language the window's conveniences: a row chosen with the keyboard and the toolbar's
# keys, the list sorted by a column and its pop-up menu, a field's range and a cut entry in
# tooltips, a list as wide as its entries, a write's wait counted down, the verdict of a write
# the card did not keep with its choices in words, and Qt's file dialog in the language.
# Each picture is of the real program, started under Xvfb (a display of its own, found by
# xvfb-run) from a temporary folder that holds a copy of the binary and a prepared SysCfg.ini;
# the program decides its language from that file and the locale, as it does on an operator's
# machine. The searches run inside a network namespace of the script's own (root only), where
# the program and the emulator see nothing but that namespace: nothing is sent on any network.
#
# Usage: scripts/screenshots.sh [path/to/ledcard-config [path/to/ledcard-sim]]
#        (default: builds both in build/screenshots)
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
out=$root/docs/screenshots
search_seconds=6

# --- Under X: one display at one dpi (run by xvfb-run, below) --------------------------------

app_pid=
sim_pid=

# start_program <locale> <LgType> <tag>: a fresh folder, binary and settings; waits for the
# main window and sets $window.
start_program() {
  local locale=$1 lgtype=$2 tag=$3
  local run=$SHOTS_WORK/run-$tag
  rm -rf "$run"
  mkdir -p "$run/home" "$run/runtime"
  chmod 700 "$run/runtime"
  cp "$SHOTS_PROGRAM" "$run/ledcard-config"
  # Every block shown (DHCP=1); the namespace's own address, without the adapter dialog.
  printf '%s\r\n' '[LgType]' "LgType=$lgtype" '[Params]' 'DeviceType=' 'CardColor=3' 'DHCP=1' \
    "SearchTimes=$search_seconds" '[IsShowMulNetCard]' 'IsShowMulNetCard=0' '[ServerIP]' \
    "ServerIP=$SHOTS_TOOL_ADDRESS" >"$run/SysCfg.ini"
  # Qt takes the desktop's font dpi as its logical dpi; Xvfb alone has none to give.
  local font_dpi=()
  [ "$SHOTS_DPI" != 96 ] && font_dpi=(QT_FONT_DPI="$SHOTS_DPI")
  local inside=()
  [ -n "$SHOTS_NETNS" ] && inside=(ip netns exec "$SHOTS_NETNS")
  (cd "$run" && exec "${inside[@]}" env -i PATH="$PATH" HOME="$run/home" \
     XDG_RUNTIME_DIR="$run/runtime" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
     LANG="$locale" LC_ALL="$locale" \
     "${font_dpi[@]}" ./ledcard-config >"$run/program.log" 2>&1) &
  app_pid=$!
  window=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$app_pid" \
    --name 'V3\.70' | head -n1)
  sleep 1  # let the first paint finish
}

stop_program() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null || true
  app_pid=
}

start_fleet() {
  ip netns exec "$SHOTS_NETNS" "$SHOTS_SIM" --bind 127.0.77.2 --cards 40 --firmware 53,54 \
    >"$SHOTS_WORK/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$SHOTS_WORK/sim.log" && return 0
    sleep 0.1
  done
  echo "the emulator did not start" >&2
  exit 1
}

stop_fleet() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && wait "$sim_pid" 2>/dev/null || true
  sim_pid=
}

# Three cards on loopback whose answers come 1.5 s late, so that a write's confirmation and a
# write to several cards can be seen as they go.
slow_sim_pid=
start_slow_cards() {
  # Firmware 54: each card is read and written by MAC at the searched address.
  ip netns exec "$SHOTS_NETNS" "$SHOTS_SIM" --bind 127.0.78.2 --cards 3 --firmware 54 \
    --delay 1500 >"$SHOTS_WORK/slow-sim.log" 2>&1 &
  slow_sim_pid=$!
  wait_for_log "$SHOTS_WORK/slow-sim.log"
}

# Three cards in the namespace beside the program's: they hear its broadcasts on the first link
# and answer by broadcast on the second, where the program is not bound.
hint_sim_pid=
start_cards_on_the_other_adapter() {
  ip netns exec "$SHOTS_CARD_NETNS" "$SHOTS_SIM" --bind 10.78.0.2 --cards 3 --firmware 54 \
    --first-mac 02:4C:43:00:07:01 --reply broadcast >"$SHOTS_WORK/hint-sim.log" 2>&1 &
  hint_sim_pid=$!
  wait_for_log "$SHOTS_WORK/hint-sim.log"
}

# Three cards that take a write without keeping it, answering at once: their verdicts differ.
keeping_sim_pid=
start_cards_that_keep_their_values() {
  ip netns exec "$SHOTS_NETNS" "$SHOTS_SIM" --bind 127.0.79.2 --cards 3 --firmware 54 \
    --ignore-writes >"$SHOTS_WORK/keeping-sim.log" 2>&1 &
  keeping_sim_pid=$!
  wait_for_log "$SHOTS_WORK/keeping-sim.log"
}

stop_more_cards() {
  local pid
  for pid in "$slow_sim_pid" "$hint_sim_pid" "$keeping_sim_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
  done
  slow_sim_pid=
  hint_sim_pid=
  keeping_sim_pid=
}

wait_for_log() {  # file
  for _ in $(seq 100); do
    grep -q "listening on" "$1" && return 0
    sleep 0.1
  done
  echo "an emulator did not start: $(cat "$1")" >&2
  exit 1
}

shoot() {  # window file
  import -window "$1" "$2"
  echo "wrote ${2#"$root"/}"
}

# What the screen shows over the window too: a popup list is a window of its own.
shoot_screen() {  # window file
  import -screen -window "$1" "$2"
  echo "wrote ${2#"$root"/}"
}

# Configuration, then search devices by IP, by their menu access keys (the same in every
# language); the emulated fleet's address typed into the dialog (127.0.77.2 unless told).
search_fleet() {
  local address=${1:-127.0.77.2}
  xdotool windowfocus --sync "$window" key --clearmodifiers alt+c
  sleep 0.5
  xdotool key a
  # "Search devices by IP", "指定IP地址搜索设备": xdotool matches only the ASCII part of a
  # title, and ignores case.
  local assign=
  for _ in $(seq 100); do
    assign=$(xdotool search --all --onlyvisible --pid "$app_pid" --name 'IP' |
      grep -vx "$window" | head -n1 || true)
    [ -n "$assign" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$assign"
  sleep 0.3
  # The first field has the focus; each part replaces a field's text, Tab goes on.
  for part in ${address//./ }; do
    xdotool key --clearmodifiers ctrl+a
    xdotool type "$part"
    xdotool key Tab
  done
  xdotool key space
}

# The scan-mode box: the fourth row of the basic parameters, below the menu bar (19 designed
# pixels under Xvfb) and the block's header (22); its rows are 18 high, its controls start at 131.
open_scan_modes() {
  local factor=$(( SHOTS_DPI * 100 / 96 ))
  local x=$(( 215 * factor / 100 )) y=$(( (19 + 22 + 3 * 18 + 9) * factor / 100 ))
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.7
}

# A click at designed pixels of the main window's client area (the menu bar, 19 designed
# pixels under Xvfb, included).
click_at() {  # x y
  local factor=$(( SHOTS_DPI * 100 / 96 ))
  xdotool mousemove --window "$window" $(( $1 * factor / 100 )) $(( $2 * factor / 100 )) click 1
}
# The pointer at designed pixels of the client area, left there for a tooltip to come.
point_at() {  # x y
  local factor=$(( SHOTS_DPI * 100 / 96 ))
  xdotool mousemove --window "$window" $(( $1 * factor / 100 )) $(( $2 * factor / 100 ))
}
# The toolbar's Submit button: right of the 303-pixel panel and the 180-pixel search button.
click_submit() { click_at $(( 303 + 4 + 180 + 4 + 80 )) $(( 19 + 20 )); }
submit_x=$(( 303 + 4 + 180 + 4 + 80 ))
# The panel's rows: the menu bar, a block's header (22) and 18 pixels a row, the controls at
# 131 and 168 wide; the communication block below the twelve basic rows.
basic_row_y() { echo $(( 19 + 22 + $1 * 18 + 9 )); }
comm_row_y() { echo $(( 19 + 22 + 238 + 22 + $1 * 18 + 9 )); }
control_x=$(( 131 + 84 ))
# A column's caption in the device list: its middle, the designed widths 60, 100, 150, 120.
caption_x() {  # column
  local widths=(60 100 150 120) x=303 c
  for (( c = 0; c < $1; c++ )); do x=$(( x + widths[c] )); done
  echo $(( x + widths[$1] / 2 ))
}
# The first row of the device list, under the toolbar and the list's captions.
click_first_row() { click_at $(( 303 + 30 )) $(( 19 + 40 + 20 + 9 )); }

# A shown window of the program other than the main one and the ones named (xdotool cannot
# match Chinese titles); waits for it to come.
other_window() {  # [window to pass over ...]
  local found= skip
  for _ in $(seq 100); do
    found=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '' 2>/dev/null |
      grep -vx "$window" || true)
    for skip in "$@"; do found=$(grep -vx "$skip" <<<"$found" || true); done
    found=$(tail -n1 <<<"$found")
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || { echo "no other window came" >&2; return 1; }
  echo "$found"
}

# A message box or a question, answered with its default button.
answer_box() {  # [window to pass over ...]
  local box
  box=$(other_window "$@")
  xdotool windowfocus --sync "$box" key --clearmodifiers Return
  sleep 0.3
}

# The status line while a write is confirmed, a write to the three slow cards with its status
# column, then the network log of all of it.
shoot_writes() {  # name
  local name=$1 log
  # Help, then Network log..., by their menu access keys: it hears only while it is open. It
  # waits under the main window until its picture is taken.
  xdotool windowfocus --sync "$window" key --clearmodifiers alt+h
  sleep 0.5
  xdotool key l
  log=$(other_window)
  xdotool windowmove "$log" 0 0
  xdotool windowraise "$window"
  sleep 0.5
  search_fleet 127.0.78.2
  # The search, then the first card's read, answered 1.5 s late.
  sleep $((search_seconds + 3))
  click_submit
  # The wait of 5 s is over and the first confirming read is out; its answer is still coming.
  sleep 5.7
  shoot "$window" "$out/status-confirming-$name-96.png"
  sleep 2
  answer_box "$log"
  click_first_row
  xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+a
  click_submit
  answer_box "$log"
  # The first card confirmed (1.5 s read, 5 s wait, 1.5 s answer), the second being written.
  sleep 12
  shoot "$window" "$out/several-cards-$name-96.png"
  # The run's end; then the log of all of it, its newest lines at the bottom.
  sleep 14
  xdotool windowraise "$log"
  sleep 1
  shoot "$log" "$out/network-log-$name-96.png"
}

# A broadcast search by the menu's access keys (Configuration, Search devices) while the cards
# answer on the adapter the program is not bound to; the status line names that adapter.
shoot_adapter_hint() {  # name
  xdotool windowfocus --sync "$window" key --clearmodifiers alt+c
  sleep 0.5
  xdotool key s
  sleep $((search_seconds + 2))
  shoot "$window" "$out/adapter-hint-$1-96.png"
}

# The window's conveniences over three cards that do not keep a write, in one language.
shoot_features() {  # name
  local name=$1 box
  search_fleet 127.0.79.2
  sleep $((search_seconds + 2))
  # The keyboard: the first row, then the second chosen with the arrow; the Submit button's
  # tooltip names its key.
  click_first_row
  xdotool key --clearmodifiers Down
  point_at "$submit_x" $(( 19 + 20 ))
  sleep 1.5
  shoot_screen "$window" "$out/keyboard-$name-96.png"
  # Enter reads the row in hand.
  xdotool key --clearmodifiers Return
  sleep 1
  # The list sorted by its MAC column, the last first, and its pop-up menu.
  click_at "$(caption_x 2)" $(( 19 + 40 + 9 ))
  sleep 0.3
  click_at "$(caption_x 2)" $(( 19 + 40 + 9 ))
  sleep 0.5
  point_at $(( 303 + 30 )) $(( 19 + 40 + 20 + 18 + 9 ))
  xdotool click 3
  sleep 0.7
  shoot_screen "$window" "$out/list-menu-$name-96.png"
  xdotool key Escape
  # A number field's range, and an entry too long for its box whole in its tooltip.
  point_at "$control_x" "$(basic_row_y 0)"
  sleep 1.5
  shoot_screen "$window" "$out/field-range-$name-96.png"
  point_at "$control_x" "$(comm_row_y 2)"
  sleep 1.5
  shoot_screen "$window" "$out/cut-entry-$name-96.png"
  # The long-screen conversion's list as wide as its entries.
  click_at "$control_x" "$(comm_row_y 3)"
  sleep 0.7
  shoot_screen "$window" "$out/wide-list-$name-96.png"
  xdotool key Escape
  # Another scan mode, and the write: the wait counted down, then the verdict of a card that
  # kept its values, its choices named by their entries.
  open_scan_modes
  xdotool key Down Down Down Return
  sleep 0.3
  click_submit
  sleep 2.5
  shoot "$window" "$out/countdown-$name-96.png"
  sleep 10
  box=$(other_window)
  sleep 0.3
  shoot "$box" "$out/verdict-$name-96.png"
  xdotool windowfocus --sync "$box" key --clearmodifiers Return
  sleep 0.5
  # Configuration, then Load parameters..., by their access keys: Qt's file dialog speaks the
  # window's language.
  xdotool windowfocus --sync "$window" key --clearmodifiers alt+c
  sleep 0.5
  xdotool key o
  box=$(other_window)
  sleep 1
  shoot "$box" "$out/file-dialog-$name-96.png"
  xdotool windowfocus --sync "$box" key --clearmodifiers Escape
}

under_x() {
  trap 'stop_program; stop_fleet; stop_more_cards' EXIT
  local shot name locale lgtype
  for shot in "en en_US.UTF-8 2" "zh-hans zh_CN.UTF-8 0" "zh-hant zh_TW.UTF-8 1"; do
    read -r name locale lgtype <<<"$shot"
    start_program "$locale" "$lgtype" "$name-$SHOTS_DPI"
    shoot "$window" "$out/main-$name-$SHOTS_DPI.png"
    if [ "$name" = en ] && [ "$SHOTS_DPI" = 96 ]; then
      # Help, then About..., by their menu access keys.
      xdotool windowfocus --sync "$window" key --clearmodifiers alt+h
      sleep 0.5
      xdotool key a
      about=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$app_pid" \
        --name '^About\.\.\.$' | head -n1)
      sleep 1
      shoot "$about" "$out/about-en.png"
    fi
    stop_program
  done
  # At 144 dpi the main windows alone: the window fits a 1920 x 1080 screen.
  [ "$SHOTS_DPI" = 144 ] && return 0

  if [ -z "$SHOTS_NETNS" ]; then
    echo "the search pictures need root (a network namespace for the program and the emulator); left out" >&2
    return 0
  fi
  # A search by address of the emulated fleet on the namespace's loopback. When it ends the
  # first card is selected and read; then the scan-mode list is opened over the panel.
  start_fleet
  for shot in "en en_US.UTF-8 2" "zh-hans zh_CN.UTF-8 0" "zh-hant zh_TW.UTF-8 1"; do
    read -r name locale lgtype <<<"$shot"
    [ "$SHOTS_DPI" = 120 ] && [ "$name" != en ] && continue
    start_program "$locale" "$lgtype" "$name-search-$SHOTS_DPI"
    search_fleet
    if [ "$name" = en ] && [ "$SHOTS_DPI" = 96 ]; then
      search=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$app_pid" \
        --name '^Search\.\.\.$' | head -n1)
      # Two search requests (at 1.2 s and 2.4 s) have been answered; the countdown is at 3.
      sleep 2.7
      shoot "$search" "$out/search-en-96.png"
      sleep $((search_seconds - 2))
    else
      sleep $((search_seconds + 1))
    fi
    if [ "$SHOTS_DPI" = 96 ]; then
      shoot "$window" "$out/selected-row-$name-96.png"
    fi
    open_scan_modes
    shoot_screen "$window" "$out/scan-modes-$name-$SHOTS_DPI.png"
    xdotool key Escape
    stop_program
  done
  stop_fleet

  [ "$SHOTS_DPI" = 96 ] || return 0
  start_slow_cards
  start_cards_on_the_other_adapter
  start_cards_that_keep_their_values
  for shot in "en en_US.UTF-8 2" "zh-hans zh_CN.UTF-8 0" "zh-hant zh_TW.UTF-8 1"; do
    read -r name locale lgtype <<<"$shot"
    start_program "$locale" "$lgtype" "$name-writes"
    shoot_writes "$name"
    stop_program
    start_program "$locale" "$lgtype" "$name-hint"
    shoot_adapter_hint "$name"
    stop_program
    start_program "$locale" "$lgtype" "$name-features"
    shoot_features "$name"
    stop_program
  done
  stop_more_cards
}

if [ "${1:-}" = --under-x ]; then
  under_x
  exit 0
fi

# --- Preparation, then one display per dpi --------------------------------------------------

mkdir -p "$out"
scripts/deps.sh screenshots

self=$root/scripts/screenshots.sh
program=${1:+$(cd "$caller" && realpath "$1")}
sim=${2:+$(cd "$caller" && realpath "$2")}
if [ -z "$program" ] || [ -z "$sim" ]; then
  cmake -S . -B build/screenshots -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDCARD_TESTS=OFF \
    -DLEDCARD_BENCH=OFF >/dev/null
  cmake --build build/screenshots -j 4 --target ledcard-config ledcard-sim >/dev/null
  program=${program:-$root/build/screenshots/bin/ledcard-config}
  sim=${sim:-$root/build/screenshots/bin/ledcard-sim}
fi

work=$(mktemp -d)
netns=
card_netns=
cleanup() {
  [ -n "$netns" ] && ip netns delete "$netns" 2>/dev/null || true
  [ -n "$card_netns" ] && ip netns delete "$card_netns" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A network namespace for the programs (root only): loopback for the emulated fleet and one
# made-up adapter with two addresses, of which the settings name the first, so the program
# binds there without asking. Without root the program runs beside everything else, bound to
# what the host gives it, and the search pictures are left out; it sends nothing either way.
#
# A second namespace holds the cards of the adapter hint: on the program's first link (eth0) it
# has an address of a third subnet, so it hears the program's broadcasts and cannot answer them
# there; on the second link (the program's eth1, 10.78.0.1, where the program is not bound) it
# has the cards' own addresses and answers by broadcast. Both links lead only between the two
# namespaces.
tool_address=127.0.0.1
if [ "$(id -u)" -eq 0 ] && command -v ip >/dev/null; then
  netns=lcshots-$$
  card_netns=lcshots-$$-cards
  ip netns add "$netns"
  ip netns add "$card_netns"
  ip -n "$netns" link set lo up
  ip -n "$card_netns" link set lo up
  ip -n "$netns" link add eth0 type veth peer name eth0 netns "$card_netns"
  ip -n "$netns" addr add 10.77.0.1/24 dev eth0
  ip -n "$netns" addr add 10.77.1.1/24 dev eth0
  ip -n "$card_netns" addr add 10.79.0.2/24 dev eth0
  ip -n "$netns" link add eth1 type veth peer name eth1 netns "$card_netns"
  ip -n "$netns" addr add 10.78.0.1/24 dev eth1
  for host in 2 3 4; do ip -n "$card_netns" addr add "10.78.0.$host/24" dev eth1; done
  for space in "$netns" "$card_netns"; do
    ip -n "$space" link set eth0 up
    ip -n "$space" link set eth1 up
  done
  tool_address=10.77.0.1
fi

for dpi in 96 120 144; do
  screen=1280x1024
  [ "$dpi" = 144 ] && screen=1920x1080
  SHOTS_WORK=$work SHOTS_NETNS=$netns SHOTS_CARD_NETNS=$card_netns SHOTS_PROGRAM=$program \
    SHOTS_SIM=$sim \
    SHOTS_TOOL_ADDRESS=$tool_address SHOTS_DPI=$dpi \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi $dpi -nolisten tcp" "$self" --under-x
done
