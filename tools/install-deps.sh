#!/usr/bin/env bash
# Installs the build and test dependencies on Debian 12 (run as root, or with sudo available).
set -euo pipefail
# The Audio Unit build: GNUstep stands in for Cocoa.
au_packages=(gobjc++ libgnustep-base-dev libgnustep-gui-dev)
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libsndfile1-dev sox
          g++-mingw-w64-x86-64 wine64 wine)
missing=()
for p in "${packages[@]}" "${au_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
