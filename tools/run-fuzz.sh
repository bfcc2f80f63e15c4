#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a bounded time, all at once.
# One build folder, build/fuzz, holds every format the fuzz build makes: VST2 (whose class also
# carries the format-free readers) and AAX. (The Audio Unit's view code does not compile with clang
# against GNUstep's headers: its class-info target runs as a replay in the sanitizer test builds.)
# A finding stops the stage: its input is left as build/fuzz/tests/fuzz/findings/<target>/crash-*;
# mend the fault and keep the input in tests/fuzz/regressions/<target>/, which every test build
# replays.
#   usage: run-fuzz.sh [build | run]   (default: both)
#   BRENVALE_FUZZ_SECONDS  seconds per target (default 60)
#   BRENVALE_JOBS          parallel build jobs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${BRENVALE_FUZZ_SECONDS:-60}
jobs=${BRENVALE_JOBS:-$(nproc)}
dir="$root/build/fuzz"
out="$dir/tests/fuzz"

if [ "${1:-build}" = build ]; then
  # -O1 with line tables only, as for the sanitizer builds: half the compile time of -O2 -g.
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DBRENVALE_FORMATS="vst2;aax" -DBRENVALE_FUZZ=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target fuzz_all
fi
[ "${1:-run}" = run ] || exit 0

# The settings folders the targets write to live in memory when the machine offers it.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$out/seeds" "$out/findings"
for make_seeds in "$out"/fuzz_make_seeds*; do
  "$make_seeds" "$out/seeds"
done
pids=()
targets=()
for exe in "$out"/fuzz_*; do
  name=${exe##*/fuzz_}
  [[ $name == make_seeds* ]] && continue
  mkdir -p "$out/corpus/$name" "$out/findings/$name"
  inputs=("$out/corpus/$name" "$out/seeds/$name")
  [ -d "$root/tests/fuzz/regressions/$name" ] && inputs+=("$root/tests/fuzz/regressions/$name")
  "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -dict="$root/tests/fuzz/brenvale.dict" -artifact_prefix="$out/findings/$name/" \
    "${inputs[@]}" \
    >"$out/findings/$name.log" 2>&1 &
  pids+=($!)
  targets+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  log="$out/findings/$name.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "fuzz $name: $status, ${execs:-?} executions, ${cov:-cov: ?} edges"
  [ "$status" = ok ] || tail -40 "$log"
done
exit $failed
