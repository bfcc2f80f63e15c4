#!/usr/bin/env bash
# Builds the Audio Unit and VST2 binaries with the same modulation seed and checks, through the two
# test hosts, that they render the same preset and input bit for bit, and that a state saved by
# one format's instance restores in the other's (the restored render again bit for bit).
set -euo pipefail
# The build folders and seed are those of tools/cross-format-check.sh, so the VST2 build serves both.
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${BRENVALE_JOBS:-$(nproc)}
out="$root/build/compare"
mkdir -p "$out"
export XDG_DATA_HOME="$out/settings"  # instances create their settings folder here

build() {  # format, targets...
  local format=$1; shift
  cmake -S "$root" -B "$root/build/xfmt-$format" -DCMAKE_BUILD_TYPE=Release -DBRENVALE_FORMAT="$format" \
    -DBRENVALE_FIXED_SEED=20261214 -DBRENVALE_TESTS=OFF -DBRENVALE_BENCH=OFF >/dev/null
  cmake --build "$root/build/xfmt-$format" -j "$jobs" --target "$@" >/dev/null
}
build au auhost Brenvale_au
build vst2 vst2host Brenvale_vst2

auhost="$root/build/xfmt-au/tools/auhost/auhost"
au="$root/build/xfmt-au/plugin/formats/au/Brenvale.component/Contents/MacOS/Brenvale"
vst2host="$root/build/xfmt-vst2/tools/vst2host/vst2host"
vst2="$root/build/xfmt-vst2/plugin/formats/vst2/Brenvale.so"
dry="$root/tools/vst2host/samples/dry.wav"

for preset in 5 14; do
  echo "-- preset $preset, 2X oversampling: Audio Unit against VST2"
  "$auhost" render "$au" "$dry" "$out/au-$preset.wav" --preset "$preset" --param "Oversampling=1" \
    --tail 1 --save-state "$out/au-$preset.state"
  "$vst2host" render "$vst2" "$dry" "$out/vst2-$preset.wav" --program "$preset" \
    --param "Oversampling=0.3333333" --tail 1 --save-state "$out/vst2-$preset.chunk" >/dev/null
  "$auhost" same "$out/au-$preset.wav" "$out/vst2-$preset.wav"

  echo "-- preset $preset: the Audio Unit's state restored in VST2"
  "$vst2host" render "$vst2" "$dry" "$out/vst2-from-au-$preset.wav" --state "$out/au-$preset.state" --tail 1 >/dev/null
  "$auhost" same "$out/au-$preset.wav" "$out/vst2-from-au-$preset.wav"

  echo "-- preset $preset: the VST2 state (its program chunk without the 8-byte header) restored in the Audio Unit"
  tail -c +9 "$out/vst2-$preset.chunk" > "$out/vst2-$preset.state"
  "$auhost" render "$au" "$dry" "$out/au-from-vst2-$preset.wav" --state "$out/vst2-$preset.state" --tail 1
  "$auhost" same "$out/vst2-$preset.wav" "$out/au-from-vst2-$preset.wav"
done
