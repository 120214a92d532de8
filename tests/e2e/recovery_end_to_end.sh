#!/usr/bin/env bash
# Recovery after a crash, as a person meets it: two Wire strokes along a wire and a Stamp, then
# Mendora is killed with SIGKILL. Started again, it offers the steps; No at a second kill leaves the
# picture as on disk and the offer does not come back; Yes gives back the picture shown before
# the kill, pixel for pixel, and the record the killed Mendora left, replayed by mendora-cli,
# gives the same picture too.
#   recovery_end_to_end.sh MENDORA E2E_PICTURES MENDORA_CLI
set -euo pipefail
source "$(dirname "$0")/e2e_session.sh"
e2e_session_start "$1" "$2"
cli=$(realpath "$3")
export XDG_STATE_HOME=$work/state
records=$work/state/mendora/recovery

wire=(100 45 545 105)
"$pictures" draw-wire "$fixtures/rocket.png" "$work/wired.png" "${wire[@]}"
stroke=(110 46 535 104)

# Lines in the recovery file: its header and one a step.
record_lines() { cat "$records"/*.jsonl 2>/dev/null | wc -l; }
has_lines() { [[ $(record_lines) -eq $1 ]]; }

# Clicks at picture pixel ($1, $2).
click_at() {
  xdotool mousemove $((left + $1)) $((top + $2))
  sleep 0.2
  xdotool click 1
}

# Two strokes and a Stamp, then SIGKILL once all three are in the recovery file; the screen
# before the kill is kept as $work/$1.
strokes_then_kill() {
  xdotool key w
  drag 320
  segment
  xdotool key s
  click_at 300 200 # the target
  click_at 360 170 # the pattern: previewed as the pointer arrives, kept by the click
  pointer_away
  wait_for has_lines 4 || fail "the recovery file does not hold the three steps"
  wait_for differs_at wired.png 530 103 || fail "the strokes did not show"
  sleep 0.3
  screen
  cp "$work/screen.png" "$work/$1"
  kill -KILL "$mendora_pid"
  wait "$mendora_pid" 2>/dev/null || true
}

# Starts Mendora again without a file and answers its offer with key $1.
restart_and_answer() {
  (cd "$work" && exec "$mendora") >>"$work/mendora.log" 2>&1 &
  mendora_pid=$!
  pids+=("$mendora_pid")
  # The main window and the question both carry the program's name.
  two_windows() { [[ $(xdotool search --onlyvisible --name '^Mendora$' | wc -l) -ge 2 ]]; }
  wait_for two_windows || fail "Mendora did not offer the record"
  sleep 0.5
  xdotool search --onlyvisible --name '^Mendora$' | tail -1 | xargs -I{} xdotool windowfocus --sync {}
  xdotool key "$1"
}

start_mendora wired.png
place_picture wired.png
strokes_then_kill first-kill.png

restart_and_answer Escape # No
wait_for test ! -e "$records"/*.jsonl || fail "No left the record behind"
xdotool key ctrl+o
wait_for xdotool search --onlyvisible --name '^Open Image File$' || fail "no Open dialog"
sleep 0.5
xdotool type --delay 20 "$work/wired.png"
xdotool key Return
wait_for xdotool search --onlyvisible --name '^Mendora - wired.png$' || fail "wired.png did not open"
place_picture wired.png # as on disk; no offer came, or the keys would have gone to it
strokes_then_kill before-kill.png
cp "$records"/*.jsonl "$work/left.jsonl"

restart_and_answer Return # Yes
wait_for xdotool search --onlyvisible --name '^Mendora - wired.png$' ||
  fail "Yes did not open the picture"
xdotool search --onlyvisible --name '^Mendora - wired.png$' windowfocus --sync
save_as restored.png
quit_mendora
[[ -z $(ls "$records") ]] || fail "saving did not remove the recovery file"

"$pictures" shows "$work/before-kill.png" "$work/restored.png" "$left" "$top" ||
  fail "the restored picture is not what the screen showed before the kill"
"$cli" replay "$work/left.jsonl" "$work/wired.png" "$work/replayed.png" ||
  fail "mendora-cli could not replay the record"
"$pictures" shows "$work/replayed.png" "$work/restored.png" 0 0 ||
  fail "mendora-cli's replay differs from the restored picture"
echo "end-to-end: recovery after SIGKILL restored the picture bit for bit"
