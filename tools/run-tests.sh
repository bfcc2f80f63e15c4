#!/usr/bin/env bash
# Runs every test: a release build, then AddressSanitizer+UBSan and ThreadSanitizer builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
jobs=$(nproc)

run_suite() {  # name, extra cmake args...
  local dir="$root/build/$1"; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

echo "== release"; run_suite release -DCMAKE_BUILD_TYPE=Release
echo "== asan+ubsan"; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite asan -DBRENVALE_SANITIZE=address
echo "== tsan"; TSAN_OPTIONS=halt_on_error=1 run_suite tsan -DBRENVALE_SANITIZE=thread
# The VST2 binaries: the plug-in on its VST2 base with its tests through Brenvale.so (under the
# sanitizers only, to keep CI short), then the cross-built Brenvale.dll rendered under wine and
# checked against the Linux render.
echo "== vst2 asan+ubsan"; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite vst2-asan -DBRENVALE_FORMAT=vst2 -DBRENVALE_SANITIZE=address
echo "== windows"; bash "$root/tools/build-windows.sh"
# The Audio Unit component (GNUstep stands in for Cocoa) with its tests through the real binary,
# under the sanitizers only; then the Audio Unit and VST2 binaries built with one modulation seed,
# rendering bit for bit alike and restoring each other's state.
echo "== au asan+ubsan"; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite au-asan -DBRENVALE_FORMAT=au -DBRENVALE_SANITIZE=address
echo "== au against vst2"; JOBS=$jobs bash "$root/tools/compare-formats.sh"
