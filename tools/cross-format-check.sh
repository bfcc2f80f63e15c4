#!/usr/bin/env bash
# Checks, through the two test hosts and the seeded twins of the VST2 and the AAX plug-in (every
# instance draws the same modulation; built in the release build folder, tools/release-build.sh),
# that both render the same audio sample for sample and that a state saved by either format
# restores in the other: a factory program chosen in VST2 and carried to AAX as its state, and
# parameters set in AAX (with render calls longer than the default block size) carried to VST2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/release-build.sh"

release_build Brenvale_vst2_seeded vst2host Brenvale_aax_seeded aaxhost
vst2="$release/plugin/formats/vst2/seeded/Brenvale.so"
aax="$release/plugin/formats/aax/seeded/Brenvale.so"
vst2host="$release/tools/vst2host/vst2host"
aaxhost="$release/tools/aaxhost/aaxhost"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"  # the instances' settings folder
sox "$root/tools/vst2host/samples/dry.wav" "$work/mono.wav" remix 1

same_audio() {  # what, file A, file B
  "$aaxhost" same "$2" "$3" >"$work/same.txt" || { echo "$1: the two formats differ:" >&2; cat "$work/same.txt" >&2; exit 1; }
  echo "$1: $(cat "$work/same.txt")"
}
same_bytes() {  # what, file A, file B
  cmp -s "$2" "$3" || { echo "$1: the two formats differ" >&2; exit 1; }
  echo "$1: identical"
}

for input in "$root/tools/vst2host/samples/dry.wav" "$work/mono.wav"; do
  name=$(basename "$input" .wav)
  # VST2 program chunks are the 8-byte header and the state; AAX carries the state bare.
  "$vst2host" render "$vst2" "$input" "$work/vst2-$name.wav" --program 5 --param "Dry / Wet=0.6" \
    --block 256 --tail 2 --save-state "$work/vst2-$name.chunk" >/dev/null
  tail -c +9 "$work/vst2-$name.chunk" >"$work/vst2-$name.state"
  "$aaxhost" render "$aax" "$input" "$work/aax-$name.wav" --state "$work/vst2-$name.state" \
    --block 256 --tail 2 --save-state "$work/aax-$name.state" >/dev/null
  same_audio "$name, VST2 program 5 and its state in AAX: audio" "$work/vst2-$name.wav" "$work/aax-$name.wav"
  same_bytes "$name, state saved by VST2 and by AAX" "$work/vst2-$name.state" "$work/aax-$name.state"

  "$aaxhost" render "$aax" "$input" "$work/aax2-$name.wav" --block 1024 --tail 2 \
    --param "Oversampling=0.6667" --param "Reverb Length=0.3" --param "Bit depth=0.5" \
    --save-state "$work/aax2-$name.state" >/dev/null
  "$vst2host" render "$vst2" "$input" "$work/vst2b-$name.wav" --state "$work/aax2-$name.state" \
    --block 1024 --tail 2 >/dev/null
  same_audio "$name, AAX parameters and their state in VST2: audio" "$work/aax2-$name.wav" "$work/vst2b-$name.wav"
done
