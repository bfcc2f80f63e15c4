#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a bounded time, all at once.
# Each plug-in format is its own build (build/fuzz-<format>): VST2 holds the format-free readers
# and the VST2 chunks, AAX its chunk. (The Audio Unit build's view code does not compile with clang
# against GNUstep's headers: its class-info target runs as a replay in the au sanitizer build.)
# A finding stops the stage: its input is left as build/fuzz-<format>/tests/fuzz/findings/<target>/
# crash-*; mend the fault and keep the input in tests/fuzz/regressions/<target>/, which every test
# build of the target's format replays.
#   BRENVALE_FUZZ_SECONDS  seconds per target (default 60)
#   BRENVALE_JOBS          parallel build jobs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${BRENVALE_FUZZ_SECONDS:-60}
jobs=${BRENVALE_JOBS:-$(nproc)}
formats=(vst2 aax)
declare -A build_targets=([vst2]=fuzz_all [aax]="fuzz_make_seeds fuzz_aax_chunk")

for format in "${formats[@]}"; do
  dir="$root/build/fuzz-$format"
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRENVALE_FORMAT="$format" -DBRENVALE_FUZZ=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target ${build_targets[$format]}
done

# The settings folders the targets write to live in memory when the machine offers it.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
targets=()
logs=()
for format in "${formats[@]}"; do
  out="$root/build/fuzz-$format/tests/fuzz"
  rm -rf "$out/seeds" "$out/findings"
  "$out/fuzz_make_seeds" "$out/seeds"
  for exe in "$out"/fuzz_*; do
    name=${exe##*/fuzz_}
    [ "$name" = make_seeds ] && continue
    # A format-free reader runs in the first build only (a stale binary may linger in the others).
    [[ " ${targets[*]} " == *" $name "* ]] && continue
    mkdir -p "$out/corpus/$name" "$out/findings/$name"
    inputs=("$out/corpus/$name" "$out/seeds/$name")
    [ -d "$root/tests/fuzz/regressions/$name" ] && inputs+=("$root/tests/fuzz/regressions/$name")
    "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -dict="$root/tests/fuzz/brenvale.dict" -artifact_prefix="$out/findings/$name/" \
      "${inputs[@]}" \
      >"$out/findings/$name.log" 2>&1 &
    pids+=($!)
    targets+=("$name")
    logs+=("$out/findings/$name.log")
  done
done
failed=0
for i in "${!pids[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  log=${logs[$i]}
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "fuzz $name: $status, ${execs:-?} executions, ${cov:-cov: ?} edges"
  [ "$status" = ok ] || tail -40 "$log"
done
exit $failed
