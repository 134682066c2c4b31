#!/usr/bin/env bash
# Installs what is missing, builds the release preset with the benchmarks, and runs every benchmark
# program (benchmarks/bench_*.cpp), the start-up comparison (benchmarks/startup.sh) and the results
# tool on 10,000 logs (benchmarks/results.sh). Each prints its figure next to a floor measured in the
# same run. Fails when a program fails to build or run, or misses its goal (its output then says
# "NOT met").
# Usage: scripts/benchmarks.sh [build dir]   (default: the release preset's build/release)
#   BENCH_JOBS        parallel build jobs (default: all processors)
#   BENCH_REPETITIONS repetitions of each benchmark, whose median is reported (default: 5)
#   STARTUP_RUNS      rounds of the start-up comparison, each starting every program once (default: 15)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
jobs="${BENCH_JOBS:-$(nproc)}"
repetitions="${BENCH_REPETITIONS:-5}"

source "$here/install-packages.sh"
mapfile -t wanted < <(package_list)
install_missing_packages "${wanted[@]}"

cd "$repo"
if [ $# -gt 0 ]; then
  build="$(realpath -m "$1")"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORTEX_BENCHMARKS=ON >/dev/null
else
  build="$repo/build/release"
  cmake --preset release -DORTEX_BENCHMARKS=ON >/dev/null
fi

benches=()
for src in benchmarks/bench_*.cpp; do benches+=("$(basename "$src" .cpp)"); done
failed=()

cmake --build "$build" -j "$jobs" --target "${benches[@]}"
export QT_QPA_PLATFORM=offscreen
for bench in "${benches[@]}"; do
  echo "== $bench"
  if ! "$build/benchmarks/$bench" --benchmark_repetitions="$repetitions" \
      --benchmark_report_aggregates_only=true --benchmark_color=false; then
    failed+=("$bench")
  fi
done
unset QT_QPA_PLATFORM

# The comparison needs the whole program and the lesson's content beside it.
echo "== start-up"
if cmake --build "$build" -j "$jobs" --target ortex startup_bare startup_content startup_lesson; then
  "$here/../benchmarks/startup.sh" "$build" "${STARTUP_RUNS:-15}" || failed+=("startup")
else
  failed+=("startup (build)")
fi

# The results tool against cat of the same logs, and the archive's speed.
echo "== results"
if cmake --build "$build" -j "$jobs" --target ortex-results; then
  "$here/../benchmarks/results.sh" "$build" || failed+=("results")
else
  failed+=("results (build)")
fi

# The teacher's window against the results tool on the same folder.
echo "== teacher"
if cmake --build "$build" -j "$jobs" --target ortex-results teacher_probe teacher_make_share; then
  "$here/../benchmarks/teacher.sh" "$build" || failed+=("teacher")
else
  failed+=("teacher (build)")
fi

# What a student waits for after start-up: a whole lesson walked at the desktop against bare Qt
# (benchmarks/interact.sh); INTERACT_RUNS rounds, each walking one lesson (default: 5).
echo "== interaction"
if cmake --build "$build" -j "$jobs" --target ortex interact_bare interact_walk startup_content startup_lesson; then
  "$here/../benchmarks/interact.sh" "$build" "${INTERACT_RUNS:-5}" || failed+=("interaction")
else
  failed+=("interaction (build)")
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
