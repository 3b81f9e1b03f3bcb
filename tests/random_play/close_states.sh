#!/usr/bin/env bash
# Starts the game on an X server, brings it to a state with real clicks and keys, closes its
# window as a window manager's close button does, and checks that it exits with 0 and that no
# sanitizer reported anything. Run it inside an X server, as `xvfb-run -a close_states.sh ...`.
#   close_states.sh KELMORA WM_CLOSE idle|falling|paused|over
set -uo pipefail

kelmora=$1 wm_close=$2 state=$3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() { echo "FAIL ($state): $*" >&2; cat "$log" >&2; exit 1; }

# The colour of one pixel of the game's window, as RRGGBB.
pixel() { import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1; }
# Whether some pixel of the well is not black.
well_shows_cells() {
  [[ $(import -window "$window" -crop 216x493+280+59 -depth 8 txt:- 2>/dev/null | grep -v '^#' | grep -cv '#000000') -gt 0 ]]
}
# Polls for a condition the game reaches on its own clock, for up to about twenty seconds.
wait_for() { for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done; return 1; }
well_hidden() { ! well_shows_cells; }
start_hidden() { [[ $(pixel 20 516) == "#000000" ]]; }
start_shown() { ! start_hidden; }
gone() { ! kill -0 "$pid" 2>/dev/null; }

"$kelmora" >"$log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kelmora version' | head -1)
[[ -n $window ]] || fail "the window did not appear"
wait_for start_shown || fail "the Start button is not drawn"

click_start() {
  xdotool mousemove --window "$window" 56 528 click 1
  wait_for start_hidden || fail "Start did not start a game"
}

case $state in
idle) ;;
falling) click_start ;;
paused)
  click_start
  wait_for well_shows_cells || fail "no piece shows in the well"
  xdotool windowfocus --sync "$window" key p
  wait_for well_hidden || fail "the pause cover does not hide the well"
  ;;
over)
  click_start
  xdotool windowfocus --sync "$window"
  # Soft drops one after another pile the pieces up in the spawn area.
  for _ in $(seq 300); do
    start_shown && break
    xdotool keydown k
    sleep 0.05
  done
  xdotool keyup k
  start_shown || fail "the game did not end"
  ;;
*) fail "unknown state" ;;
esac

"$wm_close" "$window" || fail "could not ask the window to close"
wait_for gone || { kill "$pid"; fail "the program did not exit after its window was closed"; }
wait "$pid"
code=$?
[[ $code -eq 0 ]] || fail "the program exited with $code"
if grep -qE 'runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer' "$log"; then fail "a sanitizer reported"; fi
echo "closed cleanly while $state"
