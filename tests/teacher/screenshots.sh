#!/usr/bin/env bash
# Screenshots of the teacher's window on a class share at 1366x768 and 1920x1080, each at its own
# Xvfb with openbox, into docs/screenshots/teacher-<width>x<height>.png.
# Usage: tests/teacher/screenshots.sh [build dir]   (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build/release}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tests/teacher/teacher_make_share" "$work/share" 24
mkdir -p "$work/share/class000/pc90"
printf 'MZ\x90\0' >"$work/share/class000/pc90/Test.exe"
for size in 1366x768 1920x1080; do
  display=":$((200 + RANDOM % 500))"
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  mkdir -p "$work/home-$size"
  HOME="$work/home-$size" XDG_CONFIG_HOME="$work/home-$size/.config" DISPLAY=$display QT_QPA_PLATFORM=xcb \
    LC_ALL=C.UTF-8 "$build/src/teacher/ortex-teacher" "$work/share" &
  pids+=($!)
  for _ in $(seq 100); do
    DISPLAY=$display xdotool search --name "результаты занятий" >/dev/null 2>&1 && break
    sleep 0.1
  done
  window="$(DISPLAY=$display xdotool search --name "результаты занятий" | head -1)"
  DISPLAY=$display xdotool windowsize "$window" 100% 100% windowmove "$window" 0 0
  sleep 1.5
  DISPLAY=$display import -window root "$repo/docs/screenshots/teacher-$size.png"
  echo "docs/screenshots/teacher-$size.png"
done
