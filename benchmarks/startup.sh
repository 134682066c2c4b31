#!/usr/bin/env bash
# Start-up comparison under Xvfb with a window manager: time from process start to the first painted
# main window, and peak memory, of the lesson against a bare Qt program with one empty maximised
# window. Usage: benchmarks/startup.sh <build dir> [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${1:-$repo/build/release}"
runs="${2:-15}"
work="$(mktemp -d)"
trap 'kill "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$repo/scripts/stage-lesson.sh" "$build" "$work/lesson"
cp "$build/benchmarks/startup_lesson" "$build/benchmarks/startup_bare" "$work/lesson/"

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm=$!
sleep 1

cd "$work/lesson"
DISPLAY="$display" QT_QPA_PLATFORM=xcb python3 - "$runs" <<'PY'
import statistics, subprocess, sys, time
runs = int(sys.argv[1])
def measure(program):
    times, memory = [], []
    for _ in range(runs):
        start = time.time()
        out = subprocess.run([program], capture_output=True, text=True, timeout=60).stdout
        fields = out.split()
        painted, rss = float(fields[1]), int(fields[3])
        times.append(painted - start)
        memory.append(rss)
    return statistics.median(times), statistics.median(memory)
measure("./startup_bare")  # warms the file cache
bare_t, bare_m = measure("./startup_bare")
lesson_t, lesson_m = measure("./startup_lesson")
print(f"bare window : first paint {bare_t*1000:7.1f} ms, peak memory {bare_m/1024:6.1f} MiB")
print(f"lesson      : first paint {lesson_t*1000:7.1f} ms, peak memory {lesson_m/1024:6.1f} MiB")
print(f"ratio       : time {lesson_t/bare_t:.2f} x (goal <= 1.3), memory {lesson_m/bare_m:.2f} x (goal <= 2)")
PY
