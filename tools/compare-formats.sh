#!/usr/bin/env bash
# Checks, through the two test hosts and the seeded twins of the Audio Unit and VST2 binaries (every
# instance draws the same modulation; built in the release build folder, tools/release-build.sh),
# that they render the same preset and input bit for bit, and that a state saved by one format's
# instance restores in the other's (the restored render again bit for bit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/release-build.sh"
out="$root/build/compare"
mkdir -p "$out"
export XDG_DATA_HOME="$out/settings"  # instances create their settings folder here

release_build auhost Brenvale_au_seeded vst2host Brenvale_vst2_seeded >/dev/null
auhost="$release/tools/auhost/auhost"
au="$release/plugin/formats/au/seeded/Brenvale.component/Contents/MacOS/Brenvale"
vst2host="$release/tools/vst2host/vst2host"
vst2="$release/plugin/formats/vst2/seeded/Brenvale.so"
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
