#!/usr/bin/env bash
# Runs every test: a release build, then AddressSanitizer+UBSan and ThreadSanitizer builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
jobs=${BRENVALE_JOBS:-$(nproc)}

run_suite() {  # name, extra cmake args...
  local dir="$root/build/$1"; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${targets:+--target $targets}
  (cd "$dir" && ctest --output-on-failure -j "$jobs" ${tests:+-R "$tests"})
}

# Every suite includes the editor's tests under a private Xvfb server (WebView.UnderXvfb, and with
# the VST2 build Vst2Editor.UnderXvfb), each bounded by its ctest TIMEOUT.
echo "== release"; run_suite release -DCMAKE_BUILD_TYPE=Release
echo "== asan+ubsan"; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite asan -DBRENVALE_SANITIZE=address
echo "== tsan"; TSAN_OPTIONS=halt_on_error=1 run_suite tsan -DBRENVALE_SANITIZE=thread
# The VST2 binaries: the plug-in on its VST2 base with its tests through Brenvale.so (under the
# sanitizers only, to keep CI short), then the cross-built Brenvale.dll rendered under wine and
# checked against the Linux render.
echo "== vst2 asan+ubsan"; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite vst2-asan -DBRENVALE_FORMAT=vst2 -DBRENVALE_SANITIZE=address
# Many instances of Brenvale.so at once, under ThreadSanitizer (only that test, to keep CI short).
echo "== vst2 tsan"
cmake -S "$root" -B "$root/build/vst2-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENVALE_FORMAT=vst2 \
  -DBRENVALE_SANITIZE=thread >/dev/null
cmake --build "$root/build/vst2-tsan" -j "$jobs" --target vst2_many_instances_tests
(cd "$root/build/vst2-tsan" && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -R BrenvaleInstances)
# Every reader of outside bytes under libFuzzer, a bounded time each, all targets at once.
echo "== fuzz"; BRENVALE_JOBS="$jobs" bash "$root/tools/run-fuzz.sh"
# The editor page in Chromium, against a real instance of that sanitizer build (tools/editor-bridge);
# screenshots of both colour modes at three widths land in the build folder.
echo "== browser"
BRENVALE_EDITOR_BRIDGE="$root/build/vst2-asan/tools/editor-bridge/editor_bridge" \
  BRENVALE_SCREENSHOT_DIR="$root/build/vst2-asan/editor-screenshots" \
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  node --test "$root"/tests/browser/*.test.mjs
# The AAX binary: the wrapper, the description, instance creation and Brenvale.so's AAX build
# under the sanitizers, with the AAX chunk's fuzz replay (only those tests: the rest does not depend
# on the format base), then the VST2 and AAX builds compared render for render under one modulation
# seed.
echo "== aax asan+ubsan"; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  targets="aax_description_tests aax_wrapper_tests aax_binary_tests vst2_makeplug_tests fuzz_make_seeds fuzz_aax_chunk" \
  tests="^(AAX|MakePlug|Fuzz\.(MakeSeeds|aax_chunk))" run_suite aax-asan -DBRENVALE_FORMAT=aax -DBRENVALE_SANITIZE=address
echo "== cross-format"; bash "$root/tools/cross-format-check.sh"
echo "== windows"; bash "$root/tools/build-windows.sh"
# The Audio Unit component (GNUstep stands in for Cocoa) with its tests through the real binary,
# under the sanitizers only; then the Audio Unit and VST2 binaries built with one modulation seed,
# rendering bit for bit alike and restoring each other's state.
echo "== au asan+ubsan"; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite au-asan -DBRENVALE_FORMAT=au -DBRENVALE_SANITIZE=address
echo "== au against vst2"; BRENVALE_JOBS=$jobs bash "$root/tools/compare-formats.sh"
