#!/usr/bin/env bash
# Finds the wires of a photograph and removes them, as a person would on a virtual screen:
# opens a photograph with two cables across its sky, a straight one and a sagging one, presses
# F with the Wire tool (the found wires show over the picture; Esc hides them, F again shows
# them), points at the straight one (it lights up along its course) and clicks on it
# (removed in the refined mode the Wire page was left in), saves and checks that only it is
# gone, then presses Shift+F for the other, saves again and checks that both are gone, that
# nothing further from them changed and that no line of a found wire is left on the screen.
#   find_wires_end_to_end.sh MENDORA E2E_PICTURES
# E2E_KEEP=1 keeps the work folder (screenshots, Mendora's output) for a look after a failure.
set -euo pipefail
source "$(dirname "$0")/e2e_session.sh"
e2e_session_start "$1" "$2"

# The photograph without its right edge and its bottom rows, where a guy wire and a long
# straight edge would be found too. Both cables run out of it at each end and stay apart.
convert "$fixtures/rocket.png" -crop 560x400+0+0 +repage "$work/clean.png"
straight=(0 60 559 110 0)
sagging=(0 250 559 220 40)
"$pictures" draw-wire "$work/clean.png" "$work/straight.png" "${straight[@]}"
"$pictures" draw-wire "$work/straight.png" "$work/wires.png" "${sagging[@]}"
"$pictures" draw-wire "$work/clean.png" "$work/sagging.png" "${sagging[@]}"
read -r xs ys < <("$pictures" point-on "${straight[@]}" 0.3)
read -r xg yg < <("$pictures" point-on "${sagging[@]}" 0.6)

# The Wire page's Refined box on, as the user left it: the sagging cable crosses the
# photograph's changing colours, which only the refined removal fills back closely enough.
mkdir -p "$work/config/Mendora"
printf '[ToolPanelOptions]\nIsWireRefined=1\n' >"$work/config/Mendora/Mendora.ini"
start_mendora wires.png
place_picture wires.png

# The found wires are drawn over both cables: each found centre line, a pixel wide, on one of
# the three rows a cable covers there (the centre found may round to the row beside its middle).
over_cable() { differs_at wires.png "$1" $(($2 - 1)) || differs_at wires.png "$1" "$2" ||
  differs_at wires.png "$1" $(($2 + 1)); }
found_shown() { over_cable "$xs" "$ys" && over_cable "$xg" "$yg"; }

xdotool key w
xdotool key f
wait_for found_shown || fail "after F no found wire shows over the cables"
# Esc hides them, leaving the picture alone on the screen; F shows them again.
xdotool key Escape
wait_for shows wires.png || fail "Esc does not hide the found wires"
xdotool key f
wait_for found_shown || fail "after Esc and F no found wire shows again"

# The pointer over the straight cable lights it up along its course, far from the pointer too.
read -r xh yh < <("$pictures" point-on "${straight[@]}" 0.8)
part=40x20+$((left + xh - 20))+$((top + yh - 10))
screen
convert "$work/screen.png" -crop "$part" +repage "$work/unlit.png"
xdotool mousemove $((left + xs)) $((top + ys + 1))
lit() {
  screen && convert "$work/screen.png" -crop "$part" +repage "$work/lit.png" &&
    [[ $(compare -metric AE "$work/unlit.png" "$work/lit.png" null: 2>&1) != 0 ]]
}
wait_for lit || fail "the pointer over a found wire does not light it up"
xdotool click 1
pointer_away
save_as one.png

# The removal's disc reaches some 6 pixels from a cable 2 pixels wide; 12 leaves room for it.
"$pictures" check-along "$work/one.png" "$work/wires.png" "$work/sagging.png" \
  "${straight[@]}" 0 1 12 ||
  fail "the click did not remove the straight cable alone"

xdotool key shift+f
save_as both.png
# No line of a found wire is left on the screen.
wait_for shows both.png || fail "the screen does not show the saved picture alone"
quit_mendora

"$pictures" check-along "$work/both.png" "$work/one.png" "$work/clean.png" \
  "${sagging[@]}" 0 1 12 ||
  fail "Shift+F did not remove the sagging cable alone"
