#!/usr/bin/env bash
# Uses Mendora as a person would, on a virtual screen: opens a photograph with a dark wire
# drawn across it, chooses the Wire tool with W, drags along the wire, takes it back with
# Ctrl+Z, drags along its first half and Shift+clicks its end to go on straight, saves with
# Ctrl+S through the real dialogs, quits from the File menu and checks the saved file: the
# wire is gone and nothing outside the stroke changed.
#   wire_end_to_end.sh MENDORA E2E_PICTURES [SCREENSHOT]
# SCREENSHOT, when given, receives the screen after the stroke (the README's picture).
# E2E_KEEP=1 keeps the work folder (screenshots, Mendora's output) for a look after a failure.
set -euo pipefail
mendora=$(realpath "$1")
pictures=$(realpath "$2")
screenshot=${3:-}
fixtures=$(dirname "$(realpath "$0")")/fixtures

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${E2E_KEEP:-} ]] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "end-to-end: $*" >&2
  [[ -f $work/mendora.log ]] && { echo "--- mendora's output:" >&2; cat "$work/mendora.log" >&2; }
  exit 1
}

# Polls COMMAND... for up to 30 s.
wait_for() {
  for _ in {1..150}; do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# The wire runs through clear evening sky, between the launch towers.
wire=(100 45 545 105)
"$pictures" draw-wire "$fixtures/rocket.png" "$work/wired.png" "${wire[@]}"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
matchbox-window-manager -use_cursor no >"$work/wm.log" 2>&1 &
pids+=($!)
# A window mapped before the window manager runs is neither maximised nor given the focus.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for wm_running || fail "the window manager did not start"

export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM
# Under AddressSanitizer: the X keyboard library hands strndup names that are not
# NUL-terminated, which strict string checks report although strndup stops at the length.
# D-Bus, which Qt reaches on a real display, leaves an allocation behind at exit.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
  export ASAN_OPTIONS=$ASAN_OPTIONS:strict_string_checks=0
  export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$fixtures")/lsan.supp
fi
(cd "$work" && exec "$mendora" wired.png) >"$work/mendora.log" 2>&1 &
mendora_pid=$!
pids+=("$mendora_pid")

wait_for xdotool search --onlyvisible --name '^Mendora - wired.png$' || fail "no main window"
# The keys go to the main window whatever else the screen shows.
xdotool search --onlyvisible --name '^Mendora - wired.png$' windowfocus --sync

screen() { import -window root "$work/screen.png"; }
# Off the picture, so that the tool outline is not on the screenshots.
pointer_away() { xdotool mousemove 5 795; }
pointer_away
# The picture at zoom 1 (NumPad /), found on the screen.
place_picture() {
  xdotool key KP_Divide
  screen && "$pictures" find "$work/screen.png" "$work/wired.png" >"$work/place"
}
wait_for place_picture || fail "the picture is not shown at zoom 1"
read -r left top <"$work/place"
echo "picture at $left, $top on the screen"

# Screen positions of the stroke: along the wire, a little inside its ends.
stroke=(110 46 535 104)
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
# Shift+click at the stroke's end: the Wire tool goes on straight from where the drag ended.
segment() {
  xdotool mousemove $((left + stroke[2])) $((top + stroke[3]))
  sleep 0.2
  xdotool keydown shift click 1 keyup shift
  pointer_away
}
shows_wired() { screen && "$pictures" shows "$work/screen.png" "$work/wired.png" "$left" "$top"; }
changed() { ! shows_wired; }

xdotool key w
drag "${stroke[2]}"
wait_for changed || fail "the stroke changed nothing on the screen"
xdotool key ctrl+z
wait_for shows_wired || fail "Ctrl+Z did not bring the wire's pixels back"

drag 320
wait_for changed || fail "the second stroke changed nothing on the screen"
segment
# Only the segment reaches the wire near the stroke's end.
end_repaired() {
  screen && "$pictures" differs-at "$work/screen.png" "$work/wired.png" "$left" "$top" 530 103
}
wait_for end_repaired || fail "Shift+click did not carry the stroke on to its end"
[[ -n $screenshot ]] && cp "$work/screen.png" "$screenshot"

xdotool key ctrl+s
wait_for xdotool search --onlyvisible --name '^Save Image File$' || fail "no Save As dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$work/saved.png"
xdotool key Return
wait_for xdotool search --onlyvisible --name '^PNG Options$' || fail "no PNG options dialog"
sleep 0.3
xdotool key Return
wait_for test -s "$work/saved.png" || fail "nothing was saved"
wait_for xdotool search --onlyvisible --name '^Mendora - saved.png$' ||
  fail "the caption does not name the saved file"

# File > Exit: saved, so nothing is asked.
xdotool key alt+f
sleep 0.3
xdotool key x
for _ in {1..100}; do kill -0 "$mendora_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$mendora_pid" 2>/dev/null && fail "Mendora did not end after File > Exit"
wait "$mendora_pid" || fail "Mendora ended with status $?"

# Size 25: a disc of radius 12 around each position, which lies within a pixel of the line.
"$pictures" check "$work/saved.png" "$work/wired.png" "$fixtures/rocket.png" "${stroke[@]}" 13.5 ||
  fail "the saved picture is not the wired one without its wire"
