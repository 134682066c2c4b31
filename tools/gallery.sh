#!/usr/bin/env bash
# Draws every window after start-up into <out dir>/FormN.png (offscreen, no display needed).
# Usage: tools/gallery.sh <build dir with ORTEX_TOOLS=ON> <out dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="$1"
out="$(realpath -m "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$repo/scripts/stage-lesson.sh" "$build" "$work/lesson" >/dev/null
cp "$build/tools/gallery/gallery" "$work/lesson/"
cd "$work/lesson"
QT_QPA_PLATFORM=offscreen ./gallery "$out"
