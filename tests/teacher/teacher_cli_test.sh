#!/usr/bin/env bash
# The teacher's window from a terminal: --help and --version print and open nothing, and without a
# display it says so in Russian and ends with status 1 instead of aborting.
set -uo pipefail
program="$1"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

out="$(env -u DISPLAY "$program" --version)" && [[ "$out" =~ ^ortex-teacher\ [0-9] ]] || fail "--version: «$out»"
out="$(env -u DISPLAY "$program" --help)" && [[ "$out" == Использование:* ]] || fail "--help: «$out»"
for display in unset ":9999"; do
  if [ "$display" = unset ]; then
    err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)"
  else
    err="$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>&1 >/dev/null)"
  fi
  status=$?
  [ "$status" -eq 1 ] || fail "display $display: status $status"
  [[ "$err" == *"нет графического дисплея"* ]] || fail "display $display: «$err»"
done
[ "$failures" -eq 0 ] || exit 1
echo "teacher command line: pass"
