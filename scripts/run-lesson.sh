#!/usr/bin/env bash
# Installs what is missing, builds the program (only the lesson itself: the tests and benchmarks are
# built by the test command), stages the lesson directory ./lesson and starts the lesson there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
"$here/setup.sh" release ortex
"$here/stage-lesson.sh" "$repo/build/release" "$repo/lesson"
cd "$repo/lesson"
exec ./ortex
