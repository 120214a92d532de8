#!/usr/bin/env bash
# The picture on the screen as a photographer expects it, on a virtual screen:
# - below zoom 1 (the keypad's - from actual size down to 33 % and 15 %) a large photograph with
#   a thin wire across it is shown area-averaged: it matches its reduction worked out apart,
#   along the wire too, and the wire stays a line;
# - fitted too (the keypad's *), at whatever zoom the window gives;
# - at 100 % and 300 % a picture is on the screen pixel for pixel;
# - from 800 % on the pixel grid lies over the picture (not at 400 %), View > Pixel Grid
#   (Alt+V, G) takes it away, and Save As writes the picture's own pixels;
# - an Adobe RGB photograph with its profile embedded is shown in the screen's colours (sRGB
#   here) within 2 levels of the sRGB original; without its profile it shows its raw values;
# - on a screen that publishes an Adobe RGB profile, the sRGB photograph with its profile is
#   shown within 2 levels of its Adobe RGB conversion.
#   display_end_to_end.sh MENDORA E2E_PICTURES E2E_DISPLAY
# E2E_KEEP=1 keeps the work folder (screenshots, Mendora's output) for a look after a failure.
set -euo pipefail
source "$(dirname "$0")/e2e_session.sh"
e2e_session_start "$1" "$2"
display=$(realpath "$3")
profiles=/usr/share/color/icc # Debian's icc-profiles-free

# Mendora, on a screen of its own, showing $1 at actual size.
show() {
  start_mendora "$1"
  pointer_away
  xdotool key KP_Divide
}

# A large photograph framed in pure magenta, by which the check finds it, with a wire about 3
# pixels wide sagging across it.
convert "$fixtures/rocket.png" -scale 400% -shave 48x48 -bordercolor magenta -border 48 \
  "PNG24:$work/large.png"
wire=(60 300 2500 900 150)
"$pictures" draw-wire "$work/large.png" "$work/wired.png" "${wire[@]}"
show wired.png
for zoom in 0.75 0.5 0.33 0.25 0.15; do
  xdotool key KP_Subtract
  [[ $zoom == 0.33 || $zoom == 0.15 ]] || continue
  reduced() { screen && "$display" reduced "$work/screen.png" "$work/wired.png" "$zoom" "${wire[@]}"; }
  wait_for reduced || { reduced || true; fail "the screen does not show the reduction at $zoom"; }
  reduced
done
# Fitted (the keypad's *): the zoom the window gives, whatever it is.
xdotool key KP_Multiply
fitted() { screen && "$display" reduced "$work/screen.png" "$work/wired.png" 0 "${wire[@]}"; }
wait_for fitted || { fitted || true; fail "the screen does not show the reduction when fitted"; }
fitted
quit_mendora

# Pixel for pixel at 100 % and 300 %.
convert "$fixtures/rocket.png" -crop 240x150+300+60 +repage "PNG24:$work/small.png"
show small.png
place_picture small.png
xdotool key KP_Add KP_Add
zoomed() { screen && "$display" zoomed "$work/screen.png" "$work/small.png" 3; }
wait_for zoomed || fail "the picture is not shown pixel for pixel at 300 %"
quit_mendora

# The pixel grid from 800 % on, over the picture's pixels, never in them: not at 400 %, drawn at
# 800 %, gone after View > Pixel Grid, and the picture saved as it was.
convert "$fixtures/rocket.png" -crop 110x70+330+80 +repage "PNG24:$work/tiny.png"
show tiny.png
place_picture tiny.png
xdotool key KP_Add KP_Add KP_Add
at_400() { screen && "$display" zoomed "$work/screen.png" "$work/tiny.png" 4; }
wait_for at_400 || fail "the picture is not shown pixel for pixel at 400 %"
xdotool key KP_Add KP_Add
gridded() { screen && "$display" gridded "$work/screen.png" "$work/tiny.png" 8; }
wait_for gridded || { gridded || true; fail "no pixel grid at 800 %"; }
gridded
xdotool key alt+v
sleep 0.3
xdotool key g
at_800() { screen && "$display" zoomed "$work/screen.png" "$work/tiny.png" 8; }
wait_for at_800 || fail "View > Pixel Grid does not hide the grid"
save_as tiny-saved.png
[[ $(compare -metric AE "$work/tiny.png" "$work/tiny-saved.png" null: 2>&1) == 0 ]] ||
  fail "the saved picture is not the picture opened"
quit_mendora

# The photograph in Adobe RGB with its profile, as a camera set to Adobe RGB saves it, and the
# same pixels without the profile.
convert "$fixtures/rocket.png" -profile "$profiles/sRGB.icc" \
  -profile "$profiles/compatibleWithAdobeRGB1998.icc" "PNG24:$work/adobe.png"
convert "$work/adobe.png" +profile '*' "PNG24:$work/raw.png"
show adobe.png
near() { screen && "$display" near "$work/screen.png" "$fixtures/rocket.png"; }
wait_for near || { near || true; fail "the Adobe RGB photograph is not shown in sRGB"; }
near
quit_mendora
show raw.png
place_picture raw.png
quit_mendora

# The screen's own profile, set as a colour management tool sets it before the desktop starts.
convert "$fixtures/rocket.png" -profile "$profiles/sRGB.icc" "PNG24:$work/srgb.png"
on_screen_ready() { "$display" screen-profile "$profiles/compatibleWithAdobeRGB1998.icc"; }
show srgb.png
near_adobe() { screen && "$display" near "$work/screen.png" "$work/raw.png"; }
wait_for near_adobe || { near_adobe || true; fail "the photograph is not shown in the screen's profile"; }
near_adobe
quit_mendora
