#!/usr/bin/env bash
# Installs the given Debian packages that are missing: with apt-get as root, through sudo otherwise;
# without either it prints the one line to run and fails. Sourced by the other scripts:
#   source scripts/install-packages.sh; install_missing_packages pkg...
#   install_missing_packages $(package_list)   # every package in scripts/packages.txt

package_list() {
  grep -v '^\s*#' "$(dirname "${BASH_SOURCE[0]}")/packages.txt" | sed '/^\s*$/d'
}

install_missing_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Please run as root: apt-get install ${missing[*]}" >&2
    return 1
  fi
}
