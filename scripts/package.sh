#!/usr/bin/env bash
# Builds the Debian package in build/package (configured for /usr, without tests and benchmarks)
# and checks it with lintian, which must report no error. Prints the package's path last.
# Usage: scripts/package.sh   (PACKAGE_JOBS: parallel build jobs, default 4)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
source "$here/install-packages.sh"
mapfile -t wanted < <(package_list)
install_missing_packages "${wanted[@]}"

build="$repo/build/package"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DORTEX_TESTS=OFF -DORTEX_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "${PACKAGE_JOBS:-4}"
(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$build"/*.deb)"
# Errors fail the build; warnings are shown.
lintian --fail-on error --no-tag-display-limit "$deb" >&2
echo "$deb"
