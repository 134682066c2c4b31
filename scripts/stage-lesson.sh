#!/usr/bin/env bash
# Lays out a lesson directory: the program with html/ beside it, and HTML/ and Рисунки/ in the
# directory it runs in (the same one). Usage: scripts/stage-lesson.sh <build dir> <lesson dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="$1"
lesson="$2"
mkdir -p "$lesson"
install -m 0755 "$build/src/ortex" "$lesson/ortex"
for dir in html HTML Рисунки; do
  rm -rf "${lesson:?}/$dir"
  cp -r "$repo/content/$dir" "$lesson/$dir"
done
