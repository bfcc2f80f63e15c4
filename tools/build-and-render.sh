#!/usr/bin/env bash
# Main job: builds the VST2 plug-ins (Linux Brenvale.so and, cross-built, Windows Brenvale.dll)
# and renders the bundled dry sample through Brenvale.so with factory presets, using the
# command-line test host. Renders, each until its tail is quiet, and their spectrograms land in
# build/render/. The build folders are the test command's (build/release, build/windows), which
# reuses what this builds.
#   BRENVALE_JOBS  parallel build jobs (default: the processor count)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
source "$root/tools/release-build.sh"

release_build Brenvale_vst2 vst2host
so="$release/plugin/formats/vst2/Brenvale.so"
host="$release/tools/vst2host/vst2host"
echo "built $so"

bash "$root/tools/build-windows.sh" --no-wine

out="$root/build/render"
mkdir -p "$out"
dry="$root/tools/vst2host/samples/dry.wav"
"$host" info "$so" >"$out/Brenvale-info.txt"
for program in 5 8 18; do  # a large room, a vocal plate, a bright hall
  name=$(sed -n "s/^program $program \"\(.*\)\"$/\1/p" "$out/Brenvale-info.txt")
  file="$out/Brenvale-program$program.wav"
  # Until the last 10 ms are below -90 dBFS, so that no render stops while the hall still rings.
  "$host" render "$so" "$dry" "$file" --program "$program" --tail-until -90 --tail-max 30
  sox -V1 "$file" -n spectrogram -t "$name" -o "${file%.wav}.png"
  echo "$name -> $file, ${file%.wav}.png"
  "$host" analyze "$file" | sed 's/^/    /'
done
