#!/usr/bin/env bash
# Uses Mendora as a person would, on a virtual screen: opens a photograph with a dark wire
# drawn across it, zooms in with the keypad's + and back with its / (actual size) and * (fit),
# real key presses which Qt's shortcuts do not take under X11, chooses the Wire tool with W,
# drags along the wire, takes it back with Ctrl+Z, drags along its first half and
# Shift+clicks its end to go on straight, saves with Ctrl+S through the real dialogs, quits
# from the File menu and checks the saved file: the wire is gone and nothing outside the stroke
# changed.
#   wire_end_to_end.sh MENDORA E2E_PICTURES [SCREENSHOT]
# SCREENSHOT, when given, receives the screen after the stroke (the README's picture).
# E2E_KEEP=1 keeps the work folder (screenshots, Mendora's output) for a look after a failure.
set -euo pipefail
source "$(dirname "$0")/e2e_session.sh"
e2e_session_start "$1" "$2"
screenshot=${3:-}

# The wire runs through clear evening sky, between the launch towers.
wire=(100 45 545 105)
"$pictures" draw-wire "$fixtures/rocket.png" "$work/wired.png" "${wire[@]}"
start_mendora wired.png
place_picture wired.png
changed() { ! shows wired.png; }

# After the keypad's + has zoomed in, its / (actual size) and * (fit, which does not enlarge
# this picture in this window) each show the picture at zoom 1 again.
for key in KP_Divide KP_Multiply; do
  xdotool key KP_Add
  wait_for changed || fail "the keypad's + did not zoom in"
  xdotool key "$key"
  wait_for shows wired.png || fail "$key did not show the picture at zoom 1"
done

# Screen positions of the stroke: along the wire, a little inside its ends.
stroke=(110 46 535 104)

xdotool key w
drag "${stroke[2]}"
wait_for changed || fail "the stroke changed nothing on the screen"
xdotool key ctrl+z
wait_for shows wired.png || fail "Ctrl+Z did not bring the wire's pixels back"

drag 320
wait_for changed || fail "the second stroke changed nothing on the screen"
segment
# Only the segment reaches the wire near the stroke's end.
wait_for differs_at wired.png 530 103 || fail "Shift+click did not carry the stroke on to its end"
[[ -n $screenshot ]] && cp "$work/screen.png" "$screenshot"

save_as saved.png
quit_mendora

# Size 25: a disc of radius 12 around each position, which lies within a pixel of the line.
"$pictures" check "$work/saved.png" "$work/wired.png" "$fixtures/rocket.png" "${stroke[@]}" 13.5 ||
  fail "the saved picture is not the wired one without its wire"
