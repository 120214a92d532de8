#!/usr/bin/env bash
# Removes a sagging cable with two clicks, as a person would on a virtual screen: opens a
# photograph with a dark cable hanging across its sky, chooses the Wire tool with W, clicks on
# the cable near one end, holds Ctrl over it near the other end (the course shows along the
# cable, over its lowest point too), Ctrl+clicks there, saves, quits and checks the saved file:
# the cable is gone all along its curve between the two points, where a straight line between
# them would miss its middle by some 38 pixels, and nothing further from it changed.
#   wire_trace_end_to_end.sh MENDORA E2E_PICTURES
# E2E_KEEP=1 keeps the work folder (screenshots, Mendora's output) for a look after a failure.
set -euo pipefail
source "$(dirname "$0")/e2e_session.sh"
e2e_session_start "$1" "$2"

# From tower to tower through the clear evening sky, 60 pixels lower at its middle, above the
# rocket and the smaller towers.
wire=(110 30 540 30 60)
"$pictures" draw-wire "$fixtures/rocket.png" "$work/sagging.png" "${wire[@]}"
# The clicks, a tenth of the way in from each end, and the cable's lowest point.
from=0.1
to=0.9
read -r x1 y1 < <("$pictures" point-on "${wire[@]}" $from)
read -r x2 y2 < <("$pictures" point-on "${wire[@]}" $to)
read -r xm ym < <("$pictures" point-on "${wire[@]}" 0.5)

start_mendora sagging.png
place_picture sagging.png

# Whether the screen shows something over the cable's lowest point, within a pixel or two of
# it: the course is a line one pixel wide.
course_over_middle() {
  screen || return 1
  for dy in -2 -1 0 1 2; do
    "$pictures" differs-at "$work/screen.png" "$work/sagging.png" "$left" "$top" \
      "$xm" $((ym + dy)) && return 0
  done
  return 1
}

xdotool key w
xdotool mousemove $((left + x1)) $((top + y1))
sleep 0.2
xdotool click 1
pointer_away
wait_for differs_at sagging.png "$x1" "$y1" || fail "the click changed nothing on the screen"

xdotool mousemove $((left + x2)) $((top + y2))
sleep 0.2
xdotool keydown ctrl
if ! wait_for course_over_middle; then
  xdotool keyup ctrl
  fail "while Ctrl is held, no course shows over the cable's lowest point"
fi
xdotool click 1 keyup ctrl
pointer_away
wait_for differs_at sagging.png "$xm" "$ym" || fail "Ctrl+click left the cable's lowest point"

save_as saved.png
quit_mendora

# Size 25: a disc of radius 12 around each position of the course, which lies on the cable.
"$pictures" check-along "$work/saved.png" "$work/sagging.png" "$fixtures/rocket.png" \
  "${wire[@]}" $from $to 13.5 ||
  fail "the saved picture is not the sagging one without its cable between the two clicks"
