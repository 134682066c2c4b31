#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang with the fuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a number of inputs, starting from its seed corpus in
# fuzz/corpus/<name>. Fails on any crash, sanitizer report, leak, out-of-memory or hang; the
# input that caused it is kept in build/fuzz/artifacts/<target>/<time of the run>/.
# Usage: scripts/fuzz.sh [runs] [target ...]   (default: 1000000 runs of every fuzz/fuzz_*.cpp)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
runs="${1:-1000000}"
shift || true
rss_limit_mb="${FUZZ_RSS_LIMIT_MB:-2048}"
timeout_s="${FUZZ_TIMEOUT_S:-10}"

# What the fuzz build needs, installed when missing.
source "$here/install-packages.sh"
install_missing_packages clang libclang-rt-14-dev cmake ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev

cd "$repo"
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
build="$repo/build/fuzz"
cmake --preset fuzz >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target "${targets[@]}"

failed=()
summary=()
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  seeds="$repo/fuzz/corpus/$name"
  work="$build/corpus/$name"        # grows with every run; the committed seeds stay as they are
  artifacts="$build/artifacts/$target/$(date +%Y%m%d-%H%M%S)"
  log="$build/logs/$target.log"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  args=(-runs="$runs" -rss_limit_mb="$rss_limit_mb" -malloc_limit_mb="$rss_limit_mb" -timeout="$timeout_s"
        -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "$repo/fuzz/$name.dict" ] && args+=(-dict="$repo/fuzz/$name.dict")
  [ -d "$seeds" ] || seeds=""
  echo "== $target: $runs inputs"
  status=0
  started=$(date +%s.%N)
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/fuzz/$target" "${args[@]}" "$work" $seeds >"$log" 2>&1 || status=$?
  seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  speed="$(awk -v n="${executed:-0}" -v t="$seconds" 'BEGIN { printf "%.0f", (t > 0 ? n / t : 0) }')"
  rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)"
  reports="$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|==[0-9]+==ERROR' "$log" || true)"
  line="$target: ${executed:-?} inputs in ${seconds%.*} s, $speed exec/s, peak ${rss:-?} MB, exit $status, reports $reports"
  summary+=("$line")
  echo "$line"
  if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ] || [ "${executed:-0}" -lt "$runs" ] ||
     [ -n "$(ls -A "$artifacts")" ]; then
    failed+=("$target")
    grep -E -A30 'ERROR|runtime error' "$log" | head -60 >&2 || true
    echo "   log: $log; inputs: $artifacts" >&2
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "all fuzz targets clean"
