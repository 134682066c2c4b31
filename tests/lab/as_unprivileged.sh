#!/usr/bin/env bash
# Runs one GoogleTest case as nobody: root reads every file, so a case about unreadable files only
# shows something without root's rights. Fails unless the case ran and passed. Exits 77 when not
# run as root (the ordinary run of the case covers it then).
# Usage: as_unprivileged.sh <test program> <Suite.Case>
set -uo pipefail
program="$1" case="$2"
[ "$(id -u)" -eq 0 ] || { echo "not root: the case runs unprivileged in its own program"; exit 77; }
# A copy nobody may run, wherever the build tree lies.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
cp "$program" "$work/test" && chmod 0755 "$work/test"
setpriv --reuid nobody --regid nogroup --clear-groups env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" TMPDIR=/tmp \
  "$work/test" --gtest_filter="$case" >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 1 test' "$work/out" && ! grep -q '^\[  SKIPPED \]' "$work/out"
