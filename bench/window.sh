#!/usr/bin/env bash
# The game's own window under a private X server at 1280x720. A bot run (seed 7) on a simulated display, so
# no pacing or vsync waits: the frame times the program measures after a warm-up are p50, p99 and the worst
# frame, on SDL's software renderer and on the accelerated one when the machine has one. Then the title
# screen, paced as a player sees it, for about ten seconds: the process's CPU time as a share of one core.
#
#   bench/window.sh            WINDOW_BENCH_FRAMES (600) measured frames after WINDOW_BENCH_WARMUP (600)
set -euo pipefail
cd "$(dirname "$0")/.."
app=build/app/floebolt
warmUp=${WINDOW_BENCH_WARMUP:-600}
frames=${WINDOW_BENCH_FRAMES:-600}
[ -x "$app" ] || { echo "window.sh: $app is not built" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window.sh: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb names its display once it takes connections.
Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp -noreset >"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "window.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

# "frame times: … p50 X ms, p99 Y ms, worst Z ms; CPU … (S% of a core); renderer R" → "X Y Z S R"
figures() { sed -n 's/.*p50 \([0-9.]*\) ms, p99 \([0-9.]*\) ms, worst \([0-9.]*\) ms;.*(\([0-9.]*\)% of a core); renderer \(.*\)$/\1 \2 \3 \4 \5/p'; }

# One bot run: the renderer's name as SDL gives it, or empty for SDL's own choice.
run_bot() {
  SDL_RENDER_DRIVER=$1 "$app" --autoplay --seed 7 --virtual-display --frames $((warmUp + frames)) \
    --frame-stats "$warmUp" --data-dir "$work/data-$2" 2>"$work/$2.log" | tee "$work/$2.out" | grep '^frame times' || {
    echo "window.sh: the $2 run failed:" >&2
    tail -n 5 "$work/$2.log" >&2
    return 1
  }
}

echo "bot run, seed 7, 1280x720, no pacing: $frames frames after $warmUp"
run_bot software software
read -r p50 p99 worst _ _ < <(figures <"$work/software.out")
echo "figure|window frame p50 / p99 / worst, software renderer|p99 < 16.7 ms|$p50 / $p99 / $worst ms (p99 $(awk "BEGIN{printf \"%.2f\", $p99 / 16.7}") of the budget)"

# Left to choose, the desktop takes an accelerated renderer when there is one; an OpenGL drawn on the CPU
# (Xvfb's always is) does not count. Software chosen means there is none.
run_bot "" accelerated
read -r p50 p99 worst _ renderer < <(figures <"$work/accelerated.out")
if [ "$renderer" = software ]; then
  accelerated=
  echo "figure|window frame p50 / p99 / worst, accelerated renderer|p99 < 16.7 ms|none"
else
  accelerated=$renderer
  echo "figure|window frame p50 / p99 / worst, $renderer renderer|p99 < 16.7 ms|$p50 / $p99 / $worst ms (p99 $(awk "BEGIN{printf \"%.2f\", $p99 / 16.7}") of the budget)"
fi

# The title, paced as a player sees it: the logo takes about four seconds, then the title screen. Just shown
# (ten seconds from the logo's end, full rate while it is new), resting (from thirteen seconds on, drawn every
# other frame after five quiet seconds) and idle (left alone: from forty seconds on, every third frame after
# thirty quiet seconds). The goal is the idle one's.
run_title() {  # renderer driver, name, seconds, displayed frames of warm-up, what, goal
  SDL_RENDER_DRIVER=$1 "$app" --seconds "$3" --frame-stats "$4" --data-dir "$work/data-title-$2-$4" \
      2>"$work/title-$2-$4.log" | tee "$work/title-$2-$4.out" | grep '^frame times' || {
    echo "window.sh: the title run ($2) failed:" >&2
    tail -n 5 "$work/title-$2-$4.log" >&2
    return 1
  }
  read -r _ _ _ share renderer < <(figures <"$work/title-$2-$4.out")
  echo "figure|title screen $5, $renderer renderer, share of one core|$6|$share% ($(awk "BEGIN{printf \"%.1f\", $share / 10}")x a tenth)"
}
titles() {  # renderer driver, name
  run_title "$1" "$2" 15 300 "just shown" "-"
  run_title "$1" "$2" 24 780 "resting" "-"
  run_title "$1" "$2" 50 2400 "idle" "< 10%"
}
echo "title screen, paced to the display: just shown (after 300 frames), resting (after 780), idle (after 2400)"
titles software software
[ -n "$accelerated" ] && titles "$accelerated" accelerated
exit 0
