# What the end-to-end scripts share, sourced by them after `set -euo pipefail`: a work folder
# (removed at exit unless E2E_KEEP=1), a virtual screen with a window manager, Mendora started
# there on a picture, and the steps a person takes with it.
#   e2e_session_start MENDORA E2E_PICTURES   sets $work, $mendora, $pictures, $fixtures

e2e_session_start() {
  mendora=$(realpath "$1")
  pictures=$(realpath "$2")
  fixtures=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/fixtures
  work=$(mktemp -d)
  pids=()
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${E2E_KEEP:-} ]] && echo "kept $work" || rm -rf "$work"
}

fail() {
  echo "end-to-end: $*" >&2
  [[ -f $work/mendora.log ]] && { echo "--- mendora's output:" >&2; cat "$work/mendora.log" >&2; }
  exit 1
}

# Polls COMMAND... for up to 30 s (E2E_POLLS times 0.2 s).
wait_for() {
  local poll
  for ((poll = 0; poll < ${E2E_POLLS:-150}; ++poll)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# A virtual screen and its window manager. Rarely, under load, the window manager never comes
# up on a new screen: that screen is dropped for another one.
start_screen() {
  # A window mapped before the window manager runs is neither maximised nor given the focus.
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    local xvfb=$!
    pids+=("$xvfb")
    wait_for test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=:$(cat "$work/display")
    matchbox-window-manager -use_cursor no >"$work/wm.log" 2>&1 &
    local wm=$!
    pids+=("$wm")
    E2E_POLLS=50 wait_for wm_running && return 0
    echo "end-to-end: no window manager on $DISPLAY after 10 s (attempt $attempt):" >&2
    cat "$work/wm.log" "$work/xvfb.log" >&2
    kill "$wm" "$xvfb" 2>/dev/null || true
  done
  fail "the window manager did not start"
}

# Starts the virtual screen and its window manager, then Mendora on $work/$1, and gives its
# window the keyboard.
start_mendora() {
  local picture=$1
  start_screen

  # A script may make the screen ready first (on_screen_ready), as a desktop session would.
  if declare -F on_screen_ready >/dev/null; then on_screen_ready; fi
  export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
  unset QT_QPA_PLATFORM
  # Under AddressSanitizer: the X keyboard library hands strndup names that are not
  # NUL-terminated, which strict string checks report although strndup stops at the length.
  # D-Bus, which Qt reaches on a real display, leaves an allocation behind at exit.
  if [[ -n ${ASAN_OPTIONS:-} ]]; then
    export ASAN_OPTIONS=$ASAN_OPTIONS:strict_string_checks=0
    export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$fixtures")/lsan.supp
  fi
  (cd "$work" && exec "$mendora" "$picture") >"$work/mendora.log" 2>&1 &
  mendora_pid=$!
  pids+=("$mendora_pid")

  wait_for xdotool search --onlyvisible --name "^Mendora - $picture\$" || fail "no main window"
  # The keys go to the main window whatever else the screen shows.
  xdotool search --onlyvisible --name "^Mendora - $picture\$" windowfocus --sync
}

screen() { import -window root "$work/screen.png"; }
# Off the picture, so that the tool outline is not on the screenshots.
pointer_away() { xdotool mousemove 5 795; }

# A stroke along a straight wire, from (stroke[0], stroke[1]) to (stroke[2], stroke[3]) in
# picture pixels, the array set by the script; the picture placed at $left, $top.
# Drags along the stroke from its start to picture column $1.
drag() {
  local x1=$((left + stroke[0])) y1=$((top + stroke[1]))
  local dx=$((stroke[2] - stroke[0])) dy=$((stroke[3] - stroke[1]))
  xdotool mousemove "$x1" "$y1"
  sleep 0.2
  xdotool mousedown 1
  for ((i = 2; i <= $1 - stroke[0]; i += 2)); do
    xdotool mousemove $((x1 + i)) $((y1 + (i * dy + dx / 2) / dx))
  done
  xdotool mouseup 1
  pointer_away
}
# Shift+click at the stroke's end: the Wire tool goes on straight from the last position.
segment() {
  xdotool mousemove $((left + stroke[2])) $((top + stroke[3]))
  sleep 0.2
  xdotool keydown shift click 1 keyup shift
  pointer_away
}

# Shows $work/$1 at zoom 1 (NumPad /) and sets $left and $top to its top-left corner on the
# screen.
place_picture() {
  local picture=$work/$1
  pointer_away
  find_picture() {
    xdotool key KP_Divide
    screen && "$pictures" find "$work/screen.png" "$picture" >"$work/place"
  }
  wait_for find_picture || fail "the picture is not shown at zoom 1"
  read -r left top <"$work/place"
  echo "picture at $left, $top on the screen"
}

# Whether the screen shows $work/$1 exactly where it was placed.
shows() { screen && "$pictures" shows "$work/screen.png" "$work/$1" "$left" "$top"; }
# Whether the screen shows another colour than $work/$1 has at its pixel ($2, $3).
differs_at() {
  screen && "$pictures" differs-at "$work/screen.png" "$work/$1" "$left" "$top" "$2" "$3"
}

# Ctrl+S through the real dialogs, to $work/$1 (a PNG).
save_as() {
  xdotool key ctrl+s
  wait_for xdotool search --onlyvisible --name '^Save Image File$' || fail "no Save As dialog"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 20 "$work/$1"
  xdotool key Return
  wait_for xdotool search --onlyvisible --name '^PNG Options$' || fail "no PNG options dialog"
  sleep 0.3
  xdotool key Return
  wait_for test -s "$work/$1" || fail "nothing was saved"
  wait_for xdotool search --onlyvisible --name "^Mendora - $1\$" ||
    fail "the caption does not name the saved file"
}

# File > Exit: saved, so nothing is asked.
quit_mendora() {
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  for _ in {1..100}; do kill -0 "$mendora_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$mendora_pid" 2>/dev/null && fail "Mendora did not end after File > Exit"
  wait "$mendora_pid" || fail "Mendora ended with status $?"
}
