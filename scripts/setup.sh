#!/usr/bin/env bash
# Installs the Debian packages the lesson needs (when missing) and builds one CMake preset.
# Usage: scripts/setup.sh [preset]   (default: release)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
preset="${1:-release}"

source "$here/install-packages.sh"
mapfile -t wanted < <(package_list)
install_missing_packages "${wanted[@]}"

cd "$repo"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
