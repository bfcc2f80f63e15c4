#!/usr/bin/env bash
# Installs the build and test dependencies on Debian 12 (run as root, or with sudo available).
set -euo pipefail
# The Audio Unit build: GNUstep stands in for Cocoa.
au_packages=(gobjc++ libgnustep-base-dev libgnustep-gui-dev)
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libsndfile1-dev sox locales
          g++-mingw-w64-x86-64 wine64 wine chromium
          libwebkit2gtk-4.1-dev libgtk-3-dev libx11-dev libegl-dev zlib1g-dev xvfb xdotool x11-utils
          clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}" "${au_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js builds the editor page's npm dependencies and runs the browser tests; a machine that has
# node and npm from elsewhere keeps them.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The editor page's npm packages (Bootstrap, fonts) and the browser tests' playwright-core, as pinned
# by package-lock.json; reinstalled only when the lock file is newer than the installed tree.
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/node_modules/.package-lock.json" ] ||
   [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
  (cd "$root" && npm ci --no-audit --no-fund)
fi
