#!/usr/bin/env bash
# What a student waits for after start-up, under Xvfb with a window manager: a whole lesson walked
# by synthetic input against bare Qt doing the same things (benchmarks/interact_compare.py says
# what is measured). Usage: benchmarks/interact.sh <build dir> [rounds] [start-up rounds].
# Exits 1 when a goal is not met.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${1:-$repo/build/release}"
rounds="${2:-5}"
startup_rounds="${3:-5}"
work="$(mktemp -d)"
trap 'kill "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$repo/scripts/stage-lesson.sh" "$build" "$work/lesson"
for program in interact_bare interact_walk startup_content startup_lesson; do
  cp "$build/benchmarks/$program" "$work/lesson/"
done

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm=$!
sleep 1

cd "$work/lesson"
# At scale 1 for the lesson and bare Qt alike, so that the two draw the same number of pixels.
DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 python3 "$here/interact_compare.py" "$rounds" "$startup_rounds"
