#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
#   --fuzz  also Clang, for the libFuzzer targets of tests/fuzz
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev libbenchmark-dev
          qt6-base-dev qt6-charts-dev qt6-svg-dev xvfb xauth
          libgdal-dev libedit-dev parallel)
[ "${1:-}" = --fuzz ] && packages=(clang cmake ninja-build libgdal-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
