#!/usr/bin/env bash
# Runs every test, in these stages:
#   release-build     every format, Release: the main job's build folder (tools/release-build.sh)
#   release-tests     every test on the release binaries (the plug-in's own tests on the plain base)
#   vst2-against-aax  the seeded twins' renders and states compared (tools/cross-format-check.sh)
#   au-against-vst2   the same for the Audio Unit (tools/compare-formats.sh)
#   fuzz-build, fuzz-run    every libFuzzer target for a bounded time (tools/run-fuzz.sh)
#   asan-build, asan-tests  every format under AddressSanitizer+UBSan, every test, the plug-in's own
#                           tests on every format's class
#   browser           the editor page in Chromium against the asan build's editor_bridge
#   tsan-build, tsan-tests  the plain base and VST2 under ThreadSanitizer, every test of those
#   windows           the MinGW builds, rendered under wine against the release build
#                     (tools/build-windows.sh)
# The builds run one after another (the Windows one beside the asan build); the checks run one after
# another beside them, each as soon as its build is done. Each stage writes build/logs/<stage>.log; a
# failed stage's last lines are shown when it ends. At the end a table gives each stage's wall and
# CPU seconds (also in build/logs/times.txt), and the exit status is non-zero if any stage failed.
#   BRENVALE_JOBS          parallel jobs of each build and each test run (default: processor count)
#   BRENVALE_FUZZ_SECONDS  seconds per fuzz target (default: 7.5 per job, 60 from 8 jobs on)
#   BRENVALE_SOAK_SECONDS  seconds per soak layout (default: 5 per job, 40 from 8 jobs on)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
export BRENVALE_JOBS=${BRENVALE_JOBS:-$(nproc)}
jobs=$BRENVALE_JOBS
export BRENVALE_FUZZ_SECONDS=${BRENVALE_FUZZ_SECONDS:-$((jobs >= 8 ? 60 : jobs * 15 / 2))}
export BRENVALE_SOAK_SECONDS=${BRENVALE_SOAK_SECONDS:-$((jobs >= 8 ? 40 : jobs * 5))}
logs="$root/build/logs"
rm -rf "$logs"
mkdir -p "$logs"

# What the stages run.
build_folder() {  # folder, cmake arguments...
  local dir="$root/build/$1"; shift
  cmake -S "$root" -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
}
test_folder() {  # folder
  cd "$root/build/$1"
  ctest --output-on-failure -j "$jobs"
}
release_all() {
  source "$root/tools/release-build.sh"
  release_build
}
release_script() {  # script in tools/, arguments...: a check on the built release folder
  BRENVALE_RELEASE_BUILT=1 bash "$root/tools/$1" "${@:2}"
}
with_asan() {
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  "$@"
}
with_tsan() {
  export TSAN_OPTIONS=halt_on_error=1
  "$@"
}
browser_tests() {
  export BRENVALE_EDITOR_BRIDGE="$root/build/asan/tools/editor-bridge/editor_bridge"
  export BRENVALE_SCREENSHOT_DIR="$root/build/asan/editor-screenshots"
  node --test "$root"/tests/browser/*.test.mjs
}

# stage <name> <needs> <after> <command...>: runs the command in the background, once every stage
# named in <needs> (space-separated) has passed and every one in <after> has ended; skipped if one
# of <needs> did not pass. Leaves <name>.status (passed, FAILED or skipped) and <name>.time (wall
# and CPU seconds).
stages=()
stage() {
  local name=$1 needs=$2 after=$3
  shift 3
  stages+=("$name")
  (
    set +e
    for other in $needs $after; do
      until [ -f "$logs/$other.status" ]; do sleep 1; done
    done
    for other in $needs; do
      if [ "$(cat "$logs/$other.status")" != passed ]; then
        echo "== $name: skipped ($other did not pass)"
        echo "0 0" >"$logs/$name.time"
        echo skipped >"$logs/$name.status.new" && mv "$logs/$name.status.new" "$logs/$name.status"
        exit 0
      fi
    done
    echo "== $name"
    local start=$EPOCHREALTIME status=passed
    times >"$logs/$name.cpu-before"  # this shell's children so far: the waits above
    (set -e; "$@") >"$logs/$name.log" 2>&1
    (($? == 0)) || status=FAILED
    times >"$logs/$name.cpu-after"
    awk -v start="$start" -v end="$EPOCHREALTIME" '
      function seconds(t) { split(t, p, "m"); return p[1] * 60 + p[2] }
      FNR == 2 { cpu[FILENAME] = seconds($1) + seconds($2) }
      END { printf "%.0f %.0f\n", end - start, cpu[ARGV[2]] - cpu[ARGV[1]] }' \
      "$logs/$name.cpu-before" "$logs/$name.cpu-after" >"$logs/$name.time"
    rm -f "$logs/$name.cpu-before" "$logs/$name.cpu-after"
    echo "== $name: $status ($(cut -d' ' -f1 "$logs/$name.time") s)"
    if [ "$status" = FAILED ]; then
      tail -n 60 "$logs/$name.log" | sed "s/^/$name | /"
      echo "$name | (whole log: $logs/$name.log)"
    fi
    echo "$status" >"$logs/$name.status.new" && mv "$logs/$name.status.new" "$logs/$name.status"
  ) &
}
trap 'trap - INT TERM; kill 0' INT TERM
run_start=$EPOCHREALTIME

# The builds, one after another. The sanitizer builds compile at -O1 with line tables only, as the
# sanitizers' guides advise: half the compile time of -O2 -g, and reports still give file and line.
sanitizer_flags="-O1 -g1 -DNDEBUG"
sanitizer_build=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitizer_flags"
                 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitizer_flags")
stage release-build "" "" release_all
stage fuzz-build "" release-build bash "$root/tools/run-fuzz.sh" build
stage asan-build "" fuzz-build with_asan build_folder asan "${sanitizer_build[@]}" \
  "-DCMAKE_OBJCXX_FLAGS_RELWITHDEBINFO=$sanitizer_flags" -DBRENVALE_SANITIZE=address
stage tsan-build "" asan-build with_tsan build_folder tsan "${sanitizer_build[@]}" \
  -DBRENVALE_SANITIZE=thread -DBRENVALE_FORMATS="plain;vst2" -DBRENVALE_TEST_FORMATS=plain
# The Windows stage keeps under two cores busy (its renders run one by one under wine): it runs
# beside the asan build.
stage windows release-build fuzz-build release_script build-windows.sh
# The checks, one after another, each once its build is done.
stage release-tests release-build "" test_folder release
stage vst2-against-aax release-build release-tests release_script cross-format-check.sh
stage au-against-vst2 release-build vst2-against-aax release_script compare-formats.sh
stage fuzz-run fuzz-build au-against-vst2 bash "$root/tools/run-fuzz.sh" run
stage asan-tests asan-build fuzz-run with_asan test_folder asan
stage browser asan-build asan-tests with_asan browser_tests
stage tsan-tests tsan-build browser with_tsan test_folder tsan
wait

failed=0
{
  echo
  echo "Stage times in seconds (CPU: user+system of the stage's processes; stages overlap)"
  printf '%-18s %7s %7s  %s\n' stage wall CPU result
  cpu_total=0
  for name in "${stages[@]}"; do
    read -r wall cpu <"$logs/$name.time"
    status=$(cat "$logs/$name.status")
    [ "$status" = passed ] || failed=1
    cpu_total=$((cpu_total + cpu))
    printf '%-18s %7s %7s  %s\n' "$name" "$wall" "$cpu" "$status"
  done
  printf '%-18s %7.0f %7s  %s\n' "whole run" "$(awk "BEGIN { print $EPOCHREALTIME - $run_start }")" "$cpu_total" \
    "$( ((failed)) && echo "FAILED (logs: $logs)" || echo passed)"
} >"$logs/times.txt"
cat "$logs/times.txt"
exit $failed
