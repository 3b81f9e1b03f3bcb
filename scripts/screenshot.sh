#!/usr/bin/env bash
# Makes docs/kelmora.png, the README's picture: the built game on an X server of its own (Xvfb),
# a few pieces dropped with real keys (xdotool), its window read back with ImageMagick's import.
#   scripts/screenshot.sh [GAME [OUT.png]]    (default: build/kelmora and docs/kelmora.png)
# The pieces come from the clock, so every run gives another picture of the same window. It needs
# what the test command installs (Xvfb, xdotool, ImageMagick) and a built game.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-${KELMORA_BUILD:-build}/kelmora}
out=${2:-docs/kelmora.png}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3 once it is listening.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(<"$work/display")
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$game" 2>"$work/game.log" &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Kelmora version')

xdotool mousemove --window "$window" 56 528 click 1   # Start, inside its button
xdotool mousemove --window "$window" 650 520          # the pointer off the well
sleep 0.5
# Each piece: moved or turned, then dropped with K held until it has settled.
for keys in "j j j" "l l l" "i j" "o l l" "" "i l l l"; do
  # shellcheck disable=SC2086 # one word per key
  [[ -z $keys ]] || xdotool key --delay 60 $keys
  xdotool keydown k
  sleep 0.6
  xdotool keyup k
  sleep 0.5
done
sleep 1.2   # the next piece a row into the well
import -window "$window" -strip "$out"
size=$(identify -format '%wx%h' "$out")
[[ $size == 792x566 ]] || { echo "screenshot.sh: the picture is $size, not the window's 792x566" >&2; exit 1; }
echo "wrote $out ($size)"
