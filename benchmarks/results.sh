#!/usr/bin/env bash
# ortex-results on 10,000 logs (one per computer directory, as on a lab share, each with the sitting
# record that the tool looks the log's sitting up in): the table against
# reading the same files' bytes with cat into /dev/null, measured in the same run (goal: at most
# 3 times that floor), and the archive of all of them into a new SQLite file, in logs per second.
# Usage: benchmarks/results.sh <build dir> [logs] [runs]
set -euo pipefail
build="${1:?build dir}"
count="${2:-10000}"
runs="${3:-5}"
tool="$build/src/results/ortex-results"
goal=3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Logs as the lesson writes them: code page 1251, CR LF, three lines and eight numbers.
surname="$(printf 'Иванов' | iconv -f UTF-8 -t CP1251)"
name="$(printf 'Пётр' | iconv -f UTF-8 -t CP1251)"
group="$(printf 'ИКС' | iconv -f UTF-8 -t CP1251)"
awk -v n="$count" -v root="$work/logs" 'BEGIN { for (i = 0; i < n; i++) printf "%s/class%03d/pc%02d\n", root, i / 100, i % 100 }' |
  xargs mkdir -p
for ((i = 0; i < count; i++)); do
  printf -v dir '%s/class%03d/pc%02d' "$work/logs" $((i / 100)) $((i % 100))
  # Every log differs (the group carries its number), so the archive stores each one.
  printf '%s\r\n%s\r\n%s-%d\r\n%d\r\n1\r\n2\r\n1\r\n3\r\n1\r\n%d\r\n%d\r\n' \
    "$surname" "$name" "$group" "$i" $((i % 7)) $((i % 5 + 1)) $((i % 16)) >"$dir/Test.exe"
done
# The sitting record beside each log, as the lesson leaves it: one finished sitting.
find "$work/logs" -name Test.exe -print0 | xargs -0 sha256sum |
  awk '{ path = $2; sub(/\/Test\.exe$/, "", path); file = path "/.ortex-sittings"
         printf "ortex-sittings 1\n%032x\t2026-12-21T09:00:00+03:00\t2026-12-21T10:05:00+03:00\t%s\n", NR, $1 > file
         close(file) }'
find "$work/logs" -type f -name 'Test.exe' -print0 >"$work/list"

seconds() {  # command...: the wall time of one run
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
floor_cat() { xargs -0 -a "$work/list" cat; }

"$tool" "$work/logs" >/dev/null  # warm the cache for both
floor_cat >/dev/null
floor="$(for _ in $(seq "$runs"); do seconds floor_cat; done | median)"
table="$(for _ in $(seq "$runs"); do seconds "$tool" "$work/logs"; done | median)"
rows="$("$tool" --csv "$work/logs" | wc -l)"
[ "$rows" -eq $((count + 1)) ] || { echo "ortex-results read $((rows - 1)) of $count logs" >&2; exit 1; }

archive="$(for r in $(seq "$runs"); do seconds "$tool" --archive "$work/archive-$r.sqlite" "$work/logs" 2>/dev/null; done | median)"
stored="$(sqlite3 "$work/archive-1.sqlite" 'SELECT COUNT(*) FROM lesson_logs' 2>/dev/null || echo "?")"
dated="$("$tool" --csv "$work/logs" | grep -c ',2026-12-21 10:05,1:05' || true)"
[ "$dated" -eq "$count" ] || { echo "ortex-results found the sitting of $dated of $count logs" >&2; exit 1; }

awk -v n="$count" -v f="$floor" -v t="$table" -v a="$archive" -v goal="$goal" -v s="$stored" 'BEGIN {
  ratio = t / f
  printf "table of %d logs: %.3f s; cat of the same files: %.3f s; ratio %.2f (goal <= %d): %s\n",
         n, t, f, ratio, goal, (ratio <= goal ? "met" : "NOT met")
  printf "archive of %d logs into a new SQLite file: %.3f s, %.0f logs/s (%s rows stored)\n", n, a, n / a, s
  exit (ratio <= goal ? 0 : 1)
}'
