#!/usr/bin/env bash
# The teacher's window on 10,000 logs (one lesson directory each, with their sitting records):
# the time until its table and summary are painted against ortex-results tabulating the same
# folder in the same run (goal: at most 2 times), 100 logs changed at once shown within 2 s,
# and a sort and a filter of every row painted within 100 ms.
# Usage: benchmarks/teacher.sh <build dir> [logs] [runs]
set -euo pipefail
build="${1:?build dir}"
count="${2:-10000}"
runs="${3:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tests/teacher/teacher_make_share" "$work/logs" "$count"
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
tool_ms() {
  local start end
  start=$(date +%s%N)
  "$build/src/results/ortex-results" "$work/logs" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
tool_ms >/dev/null  # warm the cache for both
: >"$work/probe"
for _ in $(seq "$runs"); do
  tool_ms >>"$work/tool"
  QT_QPA_PLATFORM=offscreen "$build/src/teacher/teacher_probe" "$work/logs" 2>/dev/null >>"$work/probe"
  rm -rf "$work/logs"/new*
done
tool="$(median <"$work/tool")"
field() { sed -n "s/.*$1=\([-0-9]*\).*/\1/p" "$work/probe" | median; }
open="$(field open_ms)"
follow="$(field follow_ms)"
sorted="$(field sort_ms)"
filtered="$(field filter_ms)"
awk -v n="$count" -v t="$tool" -v o="$open" -v f="$follow" -v s="$sorted" -v fl="$filtered" 'BEGIN {
  ratio = o / (t > 0 ? t : 1)
  ok1 = ratio <= 2; ok2 = f >= 0 && f <= 2000; ok3 = s <= 100 && fl <= 100
  printf "window on %d logs painted: %d ms; ortex-results: %d ms; ratio %.2f (goal <= 2): %s\n", n, o, t, ratio, ok1 ? "met" : "NOT met"
  printf "100 logs changed at once shown after %d ms (goal <= 2000): %s\n", f, ok2 ? "met" : "NOT met"
  printf "sort %d ms, filter %d ms of every row (goal <= 100): %s\n", s, fl, ok3 ? "met" : "NOT met"
  exit (ok1 && ok2 && ok3) ? 0 : 1
}'
