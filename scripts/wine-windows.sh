# shellcheck shell=sh
# The window of ledcard-config.exe under Wine, driven as an operator drives it, for the scripts
# that run the packages in a fresh prefix. Sourced (POSIX sh); needs xdotool.
#
# A host without adapters (the test's namespace has only loopback) is told so by a message once
# the window has first painted; the message carries the window's caption, and until it is closed
# the window takes no keys. On a busy machine Wine may take keys before it has seen the focus
# arrive, and drop them: every key below is pressed again, as an operator would, while the
# window it was meant for stays.

# The visible windows of the program titled exactly $1.
program_windows_titled() {
  for id in $(xdotool search --onlyvisible --class '^ledcard-config\.exe$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && echo "$id"
  done
  return 0
}

window_area() {
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
  echo $((WIDTH * HEIGHT))
}

window_shown() {
  xdotool search --onlyvisible --class '^ledcard-config\.exe$' 2>/dev/null | grep -qx "$1"
}

# Presses the keys $3... on the window $2, again every 5 s, up to 30 s, until the command $1
# succeeds. Returns 1 if it never does.
press_until() {
  condition=$1 window=$2; shift 2
  attempt=0
  while [ $attempt -lt 60 ]; do
    [ $((attempt % 10)) -ne 0 ] ||
      timeout 5 xdotool windowfocus --sync "$window" key "$@" 2>/dev/null || true
    eval "$condition" && return 0
    attempt=$((attempt + 1))
    sleep 0.5
  done
  return 1
}

# Waits up to 60 s for the window titled $1 and the message over it, closes the message with
# Return, and sets `main` to the window's id. Returns 1 if either never comes, or the message
# stays.
close_message_over_window() {
  main='' message=''
  for _ in $(seq 120); do
    set -- "$1" $(program_windows_titled "$1")
    if [ $# -ge 3 ]; then
      # The message is the smaller of the two.
      if [ "$(window_area "$2")" -ge "$(window_area "$3")" ]; then main=$2 message=$3
      else main=$3 message=$2; fi
      break
    fi
    set -- "$1"
    sleep 0.5
  done
  [ -n "$message" ] || return 1
  press_until "! window_shown $message" "$message" Return
}

# Alt+F4 on the window `main`, as the operator closes it, until the command $1 (the program has
# ended) succeeds.
close_main_window() {
  press_until "$1" "$main" alt+F4
}

# The program's visible windows, and a picture of the screen at $1.
show_windows() {
  echo "the program's windows:"
  for id in $(xdotool search --onlyvisible --class '^ledcard-config\.exe$' 2>/dev/null); do
    echo "  $id \"$(xdotool getwindowname "$id" 2>/dev/null)\""
  done
  import -window root "$1" 2>/dev/null && echo "the screen then: $1"
  return 0
}
