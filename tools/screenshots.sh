#!/usr/bin/env bash
# Takes the README's screenshots of the real program under Xvfb with a window manager: the cover,
# the registration panel, the menu and the help panel, at 1920 x 1080, where the lesson draws at
# 1.5. Usage: tools/screenshots.sh [build dir [out dir]]
# The X server is this script's own (a free display it picks itself), so no other screen is ever
# photographed; every wait has a time limit.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${1:-$repo/build/release}"
out="$(realpath -m "${2:-$repo/docs/screenshots}")"
work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshots: $1" >&2; exit 1; }
"$repo/scripts/stage-lesson.sh" "$build" "$work/lesson"

# Xvfb writes the number of the display it took once it accepts connections.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"
(cd "$work/lesson" && QT_QPA_PLATFORM=xcb exec ./ortex >/dev/null 2>&1) &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Меню$' | head -1) || true
[ -n "$window" ] || fail "the lesson's window did not appear"
mkdir -p "$out"
sleep 1
shot() { sleep 0.8; import -window root "$out/$1.png"; }
# The main window centres its 809 x 601 design at the lesson's scale; a point of the design is
# found in the window's client area as the program places it.
scale=1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
at() { awk -v x="$1" -v y="$2" -v s="$scale" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
  ox = int((int(w / s + 0.5) - 809) / 2); oy = int((int(h / s + 0.5) - 601) / 2);
  printf "%d %d", (x + ox) * s, (y + oy) * s }'; }
# Clicks at a point of the main window's design (the positions the window is laid out in).
click() { xdotool mousemove --window "$window" $(at "$1" "$2") click 1; sleep 0.3; xdotool mousemove 1910 1070; }

shot cover
click 436 392          # "Начать работу"
shot registration
# xdotool types a character the keyboard map lacks by remapping a spare key for it; the program
# must see each remapping before the next key, hence the slow typing.
field() { xdotool mousemove --window "$window" $(at "$1" "$2") click 1; sleep 0.5; xdotool type --delay 200 "$3"; sleep 0.5; }
field 500 274 "Иванов"
field 500 322 "Пётр"
field 500 370 "ТКС-41"
click 616 420         # "Готово"
shot menu
click 696 504          # help icon
click 252 200          # "Литература"
shot help
