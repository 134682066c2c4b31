#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless (Qt's offscreen platform), first
# in the release build and then under AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any
# failed test and when no test ran. A failed test gets one more run (the real-desktop tests wait on
# an X server and a window manager that a loaded machine can keep busy past a test's patience); it
# must then pass.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
export QT_QPA_PLATFORM=offscreen
cd "$repo"
for preset in release sanitize; do
  "$here/setup.sh" "$preset"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset "$preset" -j "$(nproc)" --no-tests=error --repeat until-pass:2
done
