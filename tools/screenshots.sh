#!/usr/bin/env bash
# Takes the README's screenshots of the real program under Xvfb with a window manager: the cover,
# the registration panel, the menu and the help panel. Usage: tools/screenshots.sh <build dir> <out dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${1:-$repo/build/release}"
out="${2:-$repo/docs/screenshots}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'kill "${app:-}" "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$repo/scripts/stage-lesson.sh" "$build" "$work/lesson"

export DISPLAY=":$((90 + RANDOM % 100))"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
(cd "$work/lesson" && QT_QPA_PLATFORM=xcb ./ortex >/dev/null 2>&1) &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Меню$' | head -1)
sleep 1
shot() { sleep 0.8; import -window root "$out/$1.png"; }
# Clicks at a point of the main window's client area (the positions the window is laid out in).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; xdotool mousemove 1000 760; }

shot cover
click 436 392          # "Начать работу"
shot registration
# xdotool types a character the keyboard map lacks by remapping a spare key for it; the program
# must see each remapping before the next key, hence the slow typing.
field() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; xdotool type --delay 200 "$3"; sleep 0.5; }
field 500 274 "Иванов"
field 500 322 "Пётр"
field 500 370 "ТКС-41"
click 616 420         # "Готово"
shot menu
click 696 504          # help icon
click 252 200          # "Литература"
shot help
