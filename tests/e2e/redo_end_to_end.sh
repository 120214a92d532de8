#!/usr/bin/env bash
# Undo, Redo and the before view as a person uses them, on a virtual screen: a Wire stroke along
# a drawn wire, then Ctrl+Z, Ctrl+Y, Ctrl+Z and Ctrl+Shift+Z must each leave the picture on the
# screen pixel for pixel as it was before or after the stroke; a stroke after Ctrl+Z leaves
# Ctrl+Y nothing to do; Edit > Redo, reached by the keyboard just below Undo, brings a step
# back; holding \ shows the picture as opened until it is released; undoing every step lets
# File > Exit end without asking.
#   redo_end_to_end.sh MENDORA E2E_PICTURES
# E2E_KEEP=1 keeps the work folder (screenshots, Mendora's output) for a look after a failure.
set -euo pipefail
source "$(dirname "$0")/e2e_session.sh"
e2e_session_start "$1" "$2"

wire=(100 45 545 105)
"$pictures" draw-wire "$fixtures/rocket.png" "$work/wired.png" "${wire[@]}"
start_mendora wired.png
place_picture wired.png
read -r width height <<<"$(identify -format '%w %h' "$work/wired.png")"

# Screen positions of the stroke: along the wire, a little inside its ends.
stroke=(110 46 535 104)

# Keeps the picture as the screen shows it now in $work/$1, once it differs from $work/$2.
keep_shown() {
  changed_from() { ! shows "$1"; }
  wait_for changed_from "$2" || fail "the step before $1 changed nothing on the screen"
  screen
  convert "$work/screen.png" -crop "${width}x${height}+$left+$top" +repage "PNG24:$work/$1"
}
# Keys, then the picture the screen must come to show.
expect_after() {
  xdotool key "$1"
  wait_for shows "$2" || fail "after $1 the screen does not show $2"
}

xdotool key w
drag "${stroke[2]}"
keep_shown stroked.png wired.png
expect_after ctrl+z wired.png
expect_after ctrl+y stroked.png
expect_after ctrl+z wired.png
expect_after ctrl+shift+z stroked.png

# A new stroke after Ctrl+Z: nothing is left to redo.
expect_after ctrl+z wired.png
drag 320
keep_shown half.png wired.png
xdotool key ctrl+y
sleep 1
shows half.png || fail "Ctrl+Y after a new stroke changed the picture"

# Edit > Redo sits below Undo: the keyboard opens the menu on its first item, Down goes to the
# next and Return chooses it.
segment
keep_shown segment.png half.png
expect_after ctrl+z half.png
xdotool key alt+e
sleep 0.3
xdotool key Down Return
wait_for shows segment.png || fail "the item below Undo in the Edit menu did not redo"

# Held, \ shows the picture as opened; released, the picture as it is.
xdotool keydown backslash
wait_for shows wired.png || fail "holding \\ did not show the picture as opened"
xdotool keyup backslash
wait_for shows segment.png || fail "releasing \\ did not bring the picture back"

# Back at the picture as opened, File > Exit asks nothing.
expect_after ctrl+z half.png
expect_after ctrl+z wired.png
quit_mendora
