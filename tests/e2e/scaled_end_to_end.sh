#!/usr/bin/env bash
# Mendora on a denser screen, on a virtual screen at Qt scale factor SCALE: at actual size
# (the keypad's /) the photograph is on the screen pixel for pixel; the Wire tool's outline,
# moved over it, zoomed with the keypad's + and -, and taken out of the view, leaves no trace;
# the Hand tool's cursor is the one drawn with twice the pixels.
#   scaled_end_to_end.sh MENDORA E2E_PICTURES SCALE E2E_CURSOR
set -euo pipefail
source "$(dirname "$0")/e2e_session.sh"
e2e_session_start "$1" "$2"
export QT_SCALE_FACTOR=$3

cp "$fixtures/rocket.png" "$work/photo.png"
start_mendora photo.png
place_picture photo.png

# The Wire tool is active from the start: its outline follows the pointer over the picture.
for step in 0 1 2 3 4 5 6 7; do
  xdotool mousemove $((left + 200 + 23 * step)) $((top + 150 + 11 * step))
  sleep 0.05
done
xdotool key KP_Add
sleep 0.2
xdotool mousemove $((left + 320)) $((top + 210))
sleep 0.2
xdotool key KP_Subtract
sleep 0.2
xdotool mousemove $((left + 300)) $((top + 200))
sleep 0.2
pointer_away
wait_for shows photo.png || fail "the outline left a trace on the picture at scale $3"

# Zoomed in, the picture can be dragged: the open hand shows over it, 64 screen pixels wide
# with its hot spot in the middle of the hand.
xdotool key h KP_Add
xdotool mousemove $((left + 300)) $((top + 200))
sleep 0.2
xdotool mousemove $((left + 310)) $((top + 205))
cursor_tool=$4
hand_cursor() { [[ $("$cursor_tool") == "64 64 30 30" ]]; }
wait_for hand_cursor || fail "the hand cursor at scale $3 is $("$cursor_tool")"
quit_mendora
