#!/usr/bin/env bash
# Installs the Debian packages the lesson needs (when missing) and builds one CMake preset: every
# target, or only the targets named after the preset.
# Usage: scripts/setup.sh [preset [target...]]   (default: release, all targets)
#   ORTEX_JOBS  parallel build jobs (default: the processors, fewer where memory is short)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
preset="${1:-release}"
shift || true

source "$here/install-packages.sh"
mapfile -t wanted < <(package_list)
install_missing_packages "${wanted[@]}"

# A compiler job of the Qt sources takes up to about 0.4 GB, a link more, and more again under the
# sanitizers. Allowing 1 GB a job (1.5 GB sanitized): as many jobs as processors, but no more than
# the available memory holds, so that a build never runs the machine out of memory.
build_jobs() {
  if [ -n "${ORTEX_JOBS:-}" ]; then
    echo "$ORTEX_JOBS"
    return
  fi
  local cpus available per_job=1000000 by_memory
  cpus="$(nproc)"
  available="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
  [ "$preset" = sanitize ] && per_job=1500000
  by_memory=$(( ${available:-0} / per_job ))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$cpus" ] && echo "$by_memory" || echo "$cpus"
}

cd "$repo"
cmake --preset "$preset" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build --preset "$preset" -j "$(build_jobs)" "${targets[@]}"
