#!/usr/bin/env bash
# Runs every benchmark of Kelmora and prints one table: each figure, its measured value, its
# goal, the peer's value where it has one, and whether the goal is met.
#
#   bench/run.sh [BUILD_DIR]        (make bench does the same with the build folder)
#
# In-process figures come from Google Benchmark (build/bench/kelmora_bench), on the offscreen
# platform and on a real X server (Xvfb) started here; whole-process figures run the built
# game and a bare Qt window (build/bench/bare_window) in that X server, interleaved, and read
# them from outside: the framebuffer, /proc and /usr/bin/time. The programs hold no hooks.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-${KELMORA_BUILD:-$root/build}}")

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
[[ -x /usr/bin/time ]] || missing+=(time)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "bench: missing tools; as root run: apt-get install -y ${missing[*]}" >&2
  exit 1
fi

if [[ -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DKELMORA_BENCHMARKS=ON >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORA_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --target kelmora kelmora_bench bare_window first_frame >/dev/null

game="$build/kelmora"
bare="$build/bench/bare_window"
micro="$build/bench/kelmora_bench"
first_frame="$build/bench/first_frame"

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
# Ends what this script started, also after a failure: the exit status of a killed process must
# not stop the clean-up half-way.
cleanup() {
  set +e
  if [[ -n "$game_pid" ]]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Both programs get the same quiet environment: no desktop session, no theme of a user.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR

note() { echo "bench: $*" >&2; }

# A black root (-br), so nothing on the screen looks like a painted window before it is one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { cat "$work/xvfb.log" >&2; note "Xvfb did not start"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"

# ---- In-process: Google Benchmark -------------------------------------------------------------

# Prints "benchmark key value" for every number of a Google Benchmark JSON file, and stops the
# run on a benchmark that reported an error.
flatten() {
  awk '
    /"name":/ { name = $2; gsub(/[",]/, "", name) }
    /"error_message":/ { sub(/^[^:]*: /, ""); print "bench: " name ": " $0 > "/dev/stderr"; failed = 1 }
    /^ *"[a-z_]+": -?[0-9]/ { key = $1; gsub(/[":]/, "", key); value = $2; sub(/,$/, "", value); print name, key, value }
    END { exit failed }' "$1"
}
run_micro() {  # platform filter output
  local platform=$1 filter=$2 out=$3
  QT_QPA_PLATFORM=$platform "$micro" --benchmark_filter="$filter" --benchmark_out="$out.json" \
    --benchmark_out_format=json >"$out.log" 2>&1 || { cat "$out.log" >&2; exit 1; }
  flatten "$out.json" >"$out.txt" || exit 1
}
# The largest value of a key over the benchmarks whose name starts with the prefix.
pick() {  # file prefix key
  awk -v prefix="$2" -v key="$3" 'index($1, prefix) == 1 && $2 == key { if (!seen || $3 + 0 > best) best = $3 + 0; seen = 1 }
    END { if (!seen) exit 1; print best }' "$1"
}

note "surface: sideways moves and full redraws (offscreen)"
run_micro offscreen '^(SidewaysMove|SidewaysMoveByKeyEvent|DrawBoard)/' "$work/surface"
note "event loop on the X server: soft drop, gravity, the lock's wait, a bare QTimer (about 45 s)"
run_micro xcb '^(SoftDropRate|GravityOnWholeSeconds|LockWaitCpu|BareTimer)/' "$work/x11"
note "gamepads on the X server: wakeups and CPU with and without a virtual pad, button and key to pixels (about 25 s)"
run_micro xcb '^(GamepadWakeups|InputToPixels)/' "$work/gamepad"
note "event loop on the offscreen platform: soft drop, gravity (about 15 s)"
run_micro offscreen '^(SoftDropRate|GravityOnWholeSeconds)/' "$work/offscreen"

# ---- Whole process: first frame and peak memory, beside the bare window ----------------------

# A frame counts once the window shows what its first paint draws: for the game a white wall
# pixel beside a black well pixel, for both the face of the button at the same place. The bare
# window runs twice over: as it is, and with the game's labels (--labels), which tells the cost
# of the text from the cost of the rest. Start-up times of one program move by a tenth and more
# from run to run, and drift over seconds; the three run in rounds, and each round gives the
# game's time over its peer's. The figure is the median of those ratios over many rounds: it
# cancels the drift, and spreads little more than half as much as the ratio of the medians.
game_frame=(792x566 279,300=ffffff 388,300=000000 20,520=fafafa)
bare_frame=(792x566 400,300=efefef 20,520=fafafa)
runs=60

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median over the rounds of one program's time over another's: line i of each file is round i.
ratio_median() { paste "$1" "$2" | awk '{ print $1 / $2 }' | median; }

note "start-up to first frame and peak memory: $runs rounds of the three programs"
"$first_frame" "${game_frame[@]}" -- "$game" >/dev/null
"$first_frame" "${bare_frame[@]}" -- "$bare" >/dev/null
programs=(game bare labels)
for i in $(seq "$runs"); do
  # Each program goes first in turn, so none always follows another.
  for k in 0 1 2; do
    who=${programs[(i + k) % 3]}
    case $who in
      game) frame=("${game_frame[@]}"); program=("$game") ;;
      bare) frame=("${bare_frame[@]}"); program=("$bare") ;;
      labels) frame=("${bare_frame[@]}"); program=("$bare" --labels) ;;
    esac
    "$first_frame" "${frame[@]}" -- "${program[@]}" >>"$work/$who.ms"
    [[ $who == labels ]] && continue
    "$first_frame" "${frame[@]}" -- /usr/bin/time -f %M -o "$work/$who.rss1" "${program[@]}" >/dev/null
    cat "$work/$who.rss1" >>"$work/$who.rss"
  done
done
game_ms=$(median <"$work/game.ms")
bare_ms=$(median <"$work/bare.ms")
labels_ms=$(median <"$work/labels.ms")
game_over_bare=$(ratio_median "$work/game.ms" "$work/bare.ms")
game_over_labels=$(ratio_median "$work/game.ms" "$work/labels.ms")
game_mb=$(median <"$work/game.rss" | awk '{ print $1 * 1024 / 1e6 }')
bare_mb=$(median <"$work/bare.rss" | awk '{ print $1 * 1024 / 1e6 }')

# ---- Whole process: CPU while the game waits ---------------------------------------------------

# CPU time of every thread in nanoseconds, from the scheduler's own account (schedstat), which
# is exact where /proc/PID/stat counts 10 ms ticks. A thread that ends in between only loses
# what it ran after the first reading; a thread that starts counts from zero.
# Read with shell built-ins only, so that a reading takes microseconds, not a process start.
cpu_snapshot() {
  local f t ns rest
  for f in /proc/"$1"/task/*/schedstat; do
    t=${f%/schedstat}
    read -r ns rest 2>/dev/null <"$f" && echo "${t##*/} $ns"
  done
}
cpu_delta_ns() { awk 'NR == FNR { before[$1] = $2; next } { sum += $2 - before[$1] } END { print sum + 0 }' "$1" "$2"; }
# Percent of one core used over the given seconds, from now on.
cpu_percent() {  # pid seconds
  cpu_snapshot "$1" >"$work/cpu0"; local t0=$EPOCHREALTIME
  sleep "$2"
  cpu_snapshot "$1" >"$work/cpu1"; local t1=$EPOCHREALTIME
  awk -v ns="$(cpu_delta_ns "$work/cpu0" "$work/cpu1")" -v t0="$t0" -v t1="$t1" 'BEGIN { print 100 * ns / ((t1 - t0) * 1e9) }'
}
# Times since the epoch leave awk with printf "%.6f": its default format, %.6g, would round them
# to ten thousand seconds, and a wait could last an hour.
sleep_until() { local wait; wait=$(awk -v t="$1" -v now="$EPOCHREALTIME" 'BEGIN { d = t - now; print (d > 0 ? d : 0) }'); sleep "$wait"; }
# A moment d seconds after t, to the microsecond: awk's print keeps six digits, which turns an
# epoch time into a moment up to an hour away.
after() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%.6f", t + d }'; }

threads() { local t=(/proc/"$1"/task/*); echo "${#t[@]}"; }

# Threads a second after the first frame: the game's timers need none of their own.
note "threads of the bare window"
"$bare" 2>"$work/bare.log" &
game_pid=$!
xdotool search --sync --onlyvisible --name '^Bare window' >/dev/null
sleep 1
bare_threads=$(threads "$game_pid")
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

note "CPU of the game process while it waits: idle, falling, spawn delay"
"$game" 2>"$work/game.log" &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Kelmora' | head -1)
sleep 1
idle_pct=$(cpu_percent "$game_pid" 5)
game_threads=$(threads "$game_pid")
# Start, as the player clicks it; the first piece falls at level 0 for 24 s before it lands.
xdotool mousemove --window "$window" 56 528 click 1
sleep 1
fall_pct=$(cpu_percent "$game_pid" 5)
# K pressed for 0.1 s: the piece drops to the floor at 1 ms a row and locks within some 40 ms,
# and the next one spawns 330 ms after the lock. The window 0.13 s to 0.28 s after the press
# lies inside the spawn delay with a margin on both sides; six pieces stack well below the top.
xdotool windowfocus --sync "$window"
: >"$work/spawn.ns"
for _ in 1 2 3 4 5 6; do
  xdotool keydown k
  t0=$EPOCHREALTIME
  sleep 0.1
  xdotool keyup k
  sleep_until "$(after "$t0" 0.13)"
  cpu_snapshot "$game_pid" >"$work/cpu0"; s0=$EPOCHREALTIME
  sleep_until "$(after "$t0" 0.28)"
  cpu_snapshot "$game_pid" >"$work/cpu1"; s1=$EPOCHREALTIME
  echo "$(cpu_delta_ns "$work/cpu0" "$work/cpu1") $s0 $s1" >>"$work/spawn.ns"
  sleep_until "$(after "$t0" 0.6)"
done
spawn_pct=$(awk '{ ns += $1; s += $3 - $2 } END { print 100 * ns / (s * 1e9) }' "$work/spawn.ns")
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# Wakeups of every thread of the process: each wake of a waiting thread is a context switch.
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'; }
wakeups_per_s() {  # pid seconds
  local a b
  a=$(switches "$1"); sleep "$2"; b=$(switches "$1")
  awk -v a="$a" -v b="$b" -v s="$2" 'BEGIN { print (b - a) / s }'
}
note "wakeups of the game process with no gamepad: idle before Start, paused"
"$game" 2>"$work/game.log" &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Kelmora' | head -1)
sleep 1
idle_wakeups=$(wakeups_per_s "$game_pid" 10)
xdotool mousemove --window "$window" 56 528 click 1
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key p
sleep 1
paused_wakeups=$(wakeups_per_s "$game_pid" 10)
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# ---- The web page: weight, first frame, soft drop, key to pixels, beside the bare page --------

# The page in Debian's headless Chromium (bench/web/page_bench.py), beside bench/web/bare_page.html:
# a canvas of the same size with the game's labels in the same font. Weights are gzip -9 sizes
# in KB of 1024 bytes; the CPU of the page while K is held is its renderer and GPU processes,
# set against the desktop game's process doing the same, on the X server above.
web_python=/usr/bin/python3
# Offline and memory: a first visit (every file it fetches) and a second with the server stopped,
# from the page's offline set, on origins new to the browser; then random play in the page for
# KELMORA_WEB_SOAK_MINUTES (10) with its memory each minute.
web_soak_minutes=${KELMORA_WEB_SOAK_MINUTES:-10}
web_offline_figures() {
  note "web page: first and offline visits (10 rounds), soak of $web_soak_minutes minutes of random play"
  "${web_bench[@]}" first-visit 10 >>"$work/web.txt"
  "${web_bench[@]}" soak "$web_soak_minutes" >>"$work/web.txt"
  web_weight_kb=$(web first_visit_kb)
}
web_offline_rows() {
  row "Web page's second visit, the server stopped and the page's worker stopped: from its offline set, navigation start to the first frame, $(web offline_visit_rounds) rounds on new origins: median time; median of the rounds' ratios to the first visit" "$(web offline_visit_ratio)" "$(f1 "$(web offline_visit_first_frame_ms)") ms; $(f2 "$(web offline_visit_ratio)") × first visit" "≤ 1.5 × first visit (my choice)" "first visit $(f1 "$(web first_visit_first_frame_ms)") ms" "<=" 1.5
  row "Web page's soak, $(web soak_minutes) minutes of random play ($(web soak_keys) keys): JS heap after a collection at each minute's end, farthest from minute 1's" "$(web soak_heap_spread_percent)" "$(f1 "$(web soak_heap_spread_percent)") % ($(web soak_heap_first_kb) → $(web soak_heap_last_kb) KB)" "≤ 10 %" "—" "<=" 10
  row "Web page's soak: the .wasm memory at each minute's end, farthest from minute 1's" "$(web soak_wasm_spread_percent)" "$(f1 "$(web soak_wasm_spread_percent)") % ($(web soak_wasm_kb) KB)" "≤ 10 %" "the page's elements: $(f1 "$(web soak_elements_spread_percent)") %" "<=" 10
}
web_site="$build/web/site"
web_bench=(env -u DISPLAY "$web_python" -B "$root/bench/web/page_bench.py" "$web_site")
if [[ -x /usr/lib/chromium/chromium && -x /usr/bin/chromedriver ]] && "$web_python" -c 'import selenium' 2>/dev/null; then
  note "web page: build, weight, first frame (300 rounds), soft drop, CPU, key to pixels, on a phone (about 220 s)"
  KELMORA_BUILD="$build" "$root/scripts/web.sh" --build-only >/dev/null
  web_kb() { local f total=0; for f in "$@"; do total=$((total + $(gzip -9 -c "$web_site/$f" | wc -c))); done; awk -v b="$total" 'BEGIN { print b / 1024 }'; }
  web_game_kb=$(web_kb kelmora.js)
  "${web_bench[@]}" first-frame 300 >"$work/web.txt"
  "${web_bench[@]}" soft-drop 24 >>"$work/web.txt"
  "${web_bench[@]}" soft-drop-cpu 3 >>"$work/web.txt"
  "${web_bench[@]}" key-to-pixels 40 >>"$work/web.txt"
  "${web_bench[@]}" first-frame-phone 300 >>"$work/web.txt"
  "${web_bench[@]}" soft-drop-touch 24 >>"$work/web.txt"
  web() { awk -v key="$1" '$1 == key { print $2 }' "$work/web.txt"; }
  web_offline_figures
  # The desktop game with K held for as long, from its first piece on, with the X server's repeat.
  "$game" 2>"$work/game.log" &
  game_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^Kelmora' | head -1)
  sleep 1
  xdotool mousemove --window "$window" 56 528 click 1
  xdotool windowfocus --sync "$window"
  sleep 0.2
  cpu_snapshot "$game_pid" >"$work/drop0"; cpu_snapshot "$xvfb_pid" >"$work/x0"; t0=$EPOCHREALTIME
  xdotool keydown k
  sleep 3
  cpu_snapshot "$game_pid" >"$work/drop1"; cpu_snapshot "$xvfb_pid" >"$work/x1"; t1=$EPOCHREALTIME
  xdotool keyup k
  percent_of() { awk -v ns="$1" -v t0="$t0" -v t1="$t1" 'BEGIN { print 100 * ns / ((t1 - t0) * 1e9) }'; }
  desktop_drop_pct=$(percent_of "$(cpu_delta_ns "$work/drop0" "$work/drop1")")
  desktop_x_pct=$(percent_of "$(cpu_delta_ns "$work/x0" "$work/x1")")
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  web_drop_pct=$(web soft_drop_cpu_page_percent)
  web_drop_limit=$(awk -v d="$desktop_drop_pct" 'BEGIN { print 2 * d }')
  web_bare_drop_pct=$(web soft_drop_cpu_bare_page_percent)
  web_drop_ratio=$(awk -v g="$web_drop_pct" -v b="$web_bare_drop_pct" 'BEGIN { print g / b }')
  web_key_limit=$(awk -v b="$(web key_to_pixels_bare_ms)" 'BEGIN { print b + 1000 / 60 }')
else
  note "web page: skipped, Debian's chromium, chromium-driver and python3-selenium are not all installed"
fi

# ---- The table ---------------------------------------------------------------------------------

s="$work/surface.txt" x="$work/x11.txt" o="$work/offscreen.txt"
move_us=$(pick "$s" SidewaysMove/ real_time)
move_event_us=$(pick "$s" SidewaysMoveByKeyEvent/ real_time)
draw_us=$(pick "$s" DrawBoard/ real_time)
drop_x11=$(pick "$x" SoftDropRate/ ticks_per_s)
drop_off=$(pick "$o" SoftDropRate/ ticks_per_s)
drop_bare=$(pick "$x" BareTimer/interval_ms:1/ ticks_per_s)
gravity_x11=$(pick "$x" GravityOnWholeSeconds/ median_error_ms)
gravity_off=$(pick "$o" GravityOnWholeSeconds/ median_error_ms)
gravity_bare=$(pick "$x" BareTimer/interval_ms:1000/ median_error_ms)
lock_pct=$(pick "$x" LockWaitCpu/ lock_wait_cpu_percent)
g="$work/gamepad.txt"
pad_idle_wakeups=$(pick "$g" GamepadWakeups/pad:1/game:0 wakeups_per_s)
pad_game_wakeups=$(pick "$g" GamepadWakeups/pad:1/game:1 wakeups_per_s)
pad_game_pct=$(pick "$g" GamepadWakeups/pad:1/game:1 cpu_percent)
nopad_game_pct=$(pick "$g" GamepadWakeups/pad:0/game:1 cpu_percent)
nopad_game_wakeups=$(pick "$g" GamepadWakeups/pad:0/game:1 wakeups_per_s)
button_median=$(pick "$g" InputToPixels/pad:1 median_ms)
button_max=$(pick "$g" InputToPixels/pad:1 max_ms)
key_median=$(pick "$g" InputToPixels/pad:0 median_ms)
key_max=$(pick "$g" InputToPixels/pad:0 max_ms)

# row figure value unit goal-text peer-text test(value < limit, or > for at-least goals)
row() {
  local verdict
  verdict=$(awk -v v="$2" -v op="$6" -v limit="$7" 'BEGIN { ok = op == "<" ? v < limit : op == "<=" ? v <= limit : v >= limit; print ok ? "pass" : "MISS" }')
  printf '| %s | %s | %s | %s | %s |\n' "$1" "$3" "$4" "$5" "$verdict"
}
f1() { awk -v v="$1" 'BEGIN { printf "%.1f", v }'; }
f2() { awk -v v="$1" 'BEGIN { printf "%.2f", v }'; }
f0() { awk -v v="$1" 'BEGIN { printf "%.0f", v }'; }
memory_limit=$(awk -v b="$bare_mb" 'BEGIN { print b + 5 }')

echo "Kelmora benchmarks, $(date -u +%Y-%m-%d), $(nproc) × $(lscpu | sed -n 's/^Model name: *//p' | head -1), Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6), Xvfb $DISPLAY"
echo
echo "| Figure | Measured | Goal | Peer | Result |"
echo "|---|---|---|---|---|"
row "Sideways move, key-down to last fill (slowest of 7 kinds)" "$move_us" "$(f1 "$move_us") µs" "< 50 µs" "—" "<" 50
row "Sideways move, Qt key event to last fill (slowest of 7 kinds)" "$move_event_us" "$(f1 "$move_event_us") µs" "< 50 µs" "—" "<" 50
row "Full DrawBoard on the Qt surface" "$draw_us" "$(f0 "$draw_us") µs" "< 500 µs" "—" "<" 500
row "Soft-drop rate at 1 ms, K held, X11 window" "$drop_x11" "$(f0 "$drop_x11") ticks/s" "≥ 990 ticks/s" "bare QTimer $(f0 "$drop_bare") ticks/s" ">=" 990
row "Soft-drop rate at 1 ms, K held, offscreen" "$drop_off" "$(f0 "$drop_off") ticks/s" "≥ 990 ticks/s" "bare QTimer $(f0 "$drop_bare") ticks/s" ">=" 990
row "Gravity at 1000 ms, ticks 1 to 10 s after Start, median error from the whole second, X11 window" "$gravity_x11" "$(f2 "$gravity_x11") ms" "< 2 ms" "bare QTimer $(f2 "$gravity_bare") ms" "<" 2
row "Gravity at 1000 ms, ticks 1 to 10 s after Start, median error from the whole second, offscreen" "$gravity_off" "$(f2 "$gravity_off") ms" "< 2 ms" "bare QTimer $(f2 "$gravity_bare") ms" "<" 2
row "CPU idle before Start (game process)" "$idle_pct" "$(f2 "$idle_pct") %" "< 1 % of a core" "—" "<" 1
row "Wakeups a second, no gamepad, idle before Start (game process, 10 s)" "$idle_wakeups" "$(f1 "$idle_wakeups") /s" "0 /s" "—" "<=" 0
row "Wakeups a second, no gamepad, paused (game process, 10 s)" "$paused_wakeups" "$(f1 "$paused_wakeups") /s" "0 /s" "—" "<=" 0
row "Wakeups a second, a virtual gamepad attached, idle before Start (in-process, X11 window, 5 s)" "$pad_idle_wakeups" "$(f0 "$pad_idle_wakeups") /s" "≤ 340 /s (a read each 3 ms)" "no gamepad, in a game: $(f1 "$nopad_game_wakeups") /s" "<=" 340
row "Wakeups a second, a virtual gamepad attached, a piece falling (in-process, X11 window, 5 s)" "$pad_game_wakeups" "$(f0 "$pad_game_wakeups") /s" "≤ 340 /s (a read each 3 ms)" "no gamepad: $(f1 "$nopad_game_wakeups") /s" "<=" 340
row "CPU, a virtual gamepad attached, a piece falling (in-process, X11 window)" "$pad_game_pct" "$(f2 "$pad_game_pct") %" "< 1 % of a core" "no gamepad: $(f2 "$nopad_game_pct") %" "<" 1
row "Virtual gamepad's d-pad to the painted move, 200 presses (in-process, X11 window): median; max" "$button_max" "$(f2 "$button_median") ms; max $(f2 "$button_max") ms" "max < 4 ms" "key event to the painted move: $(f2 "$key_median") ms; max $(f2 "$key_max") ms" "<" 4
row "CPU in the spawn delay (game process)" "$spawn_pct" "$(f2 "$spawn_pct") %" "< 1 % of a core" "—" "<" 1
row "CPU in the one-second wait of a lock (in-process, X11 window)" "$lock_pct" "$(f2 "$lock_pct") %" "< 1 % of a core" "—" "<" 1
row "CPU while a piece falls at level 0 (game process)" "$fall_pct" "$(f2 "$fall_pct") %" "< 1 % of a core" "—" "<" 1
row "Start to first painted frame, $runs rounds: median time; median of the rounds' ratios" "$game_over_bare" "$(f1 "$game_ms") ms; $(f2 "$game_over_bare") × peer" "≤ 1.10 × peer" "bare window $(f1 "$bare_ms") ms" "<=" 1.10
row "Start to first painted frame, beside the bare window with the game's labels" "$game_over_labels" "$(f1 "$game_ms") ms; $(f2 "$game_over_labels") × peer" "≤ 1.03 × peer" "bare window with labels $(f1 "$labels_ms") ms" "<=" 1.03
row "Peak memory (max RSS), median of $runs runs" "$game_mb" "$(f1 "$game_mb") MB" "≤ peer + 5 MB = $(f1 "$memory_limit") MB" "bare window $(f1 "$bare_mb") MB" "<=" "$memory_limit"
row "Threads once the first frame is shown" "$game_threads" "$game_threads" "≤ peer" "bare window $bare_threads" "<=" "$bare_threads"
if [[ -n "${web_weight_kb:-}" ]]; then
  row "Web page's first visit from scripts/serve_site.py: the bytes it sent for every answer (status line, headers and the body as encoded), as it logs them; $(web first_visit_requests) requests, $(web first_visit_files) files with a body, $(web first_visit_not_modified) not modified" "$(web first_visit_wire_kb)" "$(f1 "$(web first_visit_wire_kb)") KB" "≤ 60 KB" "the same files each gzip -9: $(f1 "$web_weight_kb") KB (kelmora.js $(f1 "$web_game_kb")); the page's own resource timing (its worker's fetches not among them): $(f1 "$(web first_visit_page_received_kb)") KB" "<=" 60
  row "Web page's first frame in headless Chromium, navigation start to the first animation frame after data-state=ready, $(web first_frame_rounds) rounds, the game's page first in every other: median time; the larger of the medians of the rounds' ratios with the game first and with the bare page first" "$(web first_frame_ratio)" "$(f1 "$(web first_frame_game_ms)") ms; $(f2 "$(web first_frame_ratio)") × peer" "≤ 1.10 × peer" "bare page $(f1 "$(web first_frame_bare_ms)") ms; game first $(f2 "$(web first_frame_ratio_game_first)") ×, bare page first $(f2 "$(web first_frame_ratio_bare_first)") ×" "<=" 1.10
  row "Web page's first frame on an emulated phone (390×844 CSS px at ratio 3, touch), beside the bare page on it, $(web first_frame_phone_rounds) rounds as above: median time; the larger of the two medians of the ratios" "$(web first_frame_phone_ratio)" "$(f1 "$(web first_frame_phone_game_ms)") ms; $(f2 "$(web first_frame_phone_ratio)") × peer" "≤ 1.10 × peer" "bare page $(f1 "$(web first_frame_phone_bare_ms)") ms; game first $(f2 "$(web first_frame_phone_ratio_game_first)") ×, bare page first $(f2 "$(web first_frame_phone_ratio_bare_first)") ×" "<=" 1.10
  row "Web page's soft drop by touch on the phone, a finger held on the drop key: rows a second of performance.now() from the pointerdown event to the last row, $(web soft_drop_touch_falls) falls" "$(web soft_drop_touch_rows_per_s)" "$(web soft_drop_touch_rows_per_s) rows/s" "≥ 970 rows/s" "first row $(f1 "$(web soft_drop_touch_first_row_ms)") ms after the event (median; $(f1 "$(web soft_drop_touch_first_row_from_handler_ms)") ms after the page's handler, which ran $(f1 "$(web soft_drop_touch_event_to_handler_ms)") ms after the event); slowest fall $(web soft_drop_touch_slowest_rows_per_s) rows/s" ">=" 970
  row "Web page's soft drop, K held: rows a second of performance.now() from the key-down event to the last row, $(web soft_drop_falls) falls" "$(web soft_drop_rows_per_s)" "$(web soft_drop_rows_per_s) rows/s" "≥ 970 rows/s" "first row $(f1 "$(web soft_drop_first_row_ms)") ms after the event (median; $(f1 "$(web soft_drop_first_row_from_handler_ms)") ms after the page's handler, which ran $(f1 "$(web soft_drop_event_to_handler_ms)") ms after the event); slowest fall $(web soft_drop_slowest_rows_per_s) rows/s" ">=" 970
  row "Web page's CPU with K held for 3 s from the first piece, median of $(web soft_drop_cpu_rounds) rounds (renderer and GPU processes)" "$web_drop_pct" "$(f1 "$web_drop_pct") %" "≤ 2 × desktop = $(f1 "$web_drop_limit") %" "desktop game $(f1 "$desktop_drop_pct") % (its X server $(f1 "$desktop_x_pct") %); the browser process besides, which also serves the automation: $(f1 "$(web soft_drop_cpu_browser_percent)") %" "<=" "$web_drop_limit"
  # Choice: the browser's cost of drawing at the game's rhythm is the floor of any page (a frame
  # that shows a change costs the browser more than the game's whole tick), so the page is also
  # set beside the bare page that draws as often.
  row "Web page's CPU with K held for 3 s, beside the bare page whose box falls as a piece does, $(web soft_drop_cpu_rounds) interleaved rounds (renderer and GPU processes)" "$web_drop_ratio" "$(f1 "$web_drop_pct") %; $(f2 "$web_drop_ratio") × peer" "≤ 1.5 × peer (my choice)" "bare page $(f1 "$web_bare_drop_pct") %" "<=" 1.5
  row "Web page's key to pixels: key-down event to the first animation frame after its fill, median of $(web key_to_pixels_game_presses)" "$(web key_to_pixels_game_ms)" "$(f1 "$(web key_to_pixels_game_ms)") ms" "≤ peer + one frame = $(f1 "$web_key_limit") ms" "bare page $(f1 "$(web key_to_pixels_bare_ms)") ms" "<=" "$web_key_limit"
  web_offline_rows
fi
