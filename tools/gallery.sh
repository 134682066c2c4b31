#!/usr/bin/env bash
# Draws every window after start-up into <out dir>/FormN.png (offscreen, no display needed), on a
# 1024×768 screen so that every window shows its whole design.
# Usage: tools/gallery.sh [build dir [out dir]]   (defaults: build/release, build/gallery)
# The build directory gets the developer tools (ORTEX_TOOLS=ON) and the gallery built when it lacks them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="$(realpath -m "${1:-$repo/build/release}")"
out="$(realpath -m "${2:-$repo/build/gallery}")"
if [ ! -x "$build/tools/gallery/gallery" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORTEX_TOOLS=ON >/dev/null
fi
cmake --build "$build" --target ortex gallery >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$repo/scripts/stage-lesson.sh" "$build" "$work/lesson" >/dev/null
cp "$build/tools/gallery/gallery" "$work/lesson/"
# Qt's offscreen screen is 800 pixels square by default, narrower than the 809-pixel windows.
cat >"$work/screen.json" <<'JSON'
{"screens": [{"name": "gallery", "x": 0, "y": 0, "width": 1024, "height": 768,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
cd "$work/lesson"
QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" ./gallery "$out"
echo "$out"
