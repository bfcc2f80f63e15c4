#!/usr/bin/env bash
# Cross-builds the Windows VST2 plug-in (Brenvale.dll), the AAX plug-in's code (Brenvale.aaxplugin)
# and the Windows test hosts with MinGW-w64, then (unless --no-wine) renders a short file through
# each with its Windows host under wine and checks it against the Linux render of the same input
# and settings. The reverb's random modulation differs per run, so levels and tail length are
# compared, not samples. Then, for a Windows user whose name holds a letter outside ASCII, the
# settings folder must be created and a user preset named with letters outside ASCII saved, listed
# and loaded, and preferences.json written. Both formats are one build folder, build/windows; the
# Linux renders come from the release build folder (tools/release-build.sh).
#   BRENVALE_JOBS  parallel build jobs (default: the processor count)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${BRENVALE_JOBS:-$(nproc)}
run_wine=1
[ "${1:-}" = "--no-wine" ] && run_wine=0

bash "$root/tools/install-deps.sh"
source "$root/tools/release-build.sh"

win="$root/build/windows"
cmake -S "$root" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBRENVALE_FORMATS="vst2;aax" >/dev/null
cmake --build "$win" -j "$jobs" --target Brenvale_vst2 vst2host settings_check Brenvale_aax aaxhost
dll="$win/plugin/formats/vst2/Brenvale.dll"
winhost="$win/tools/vst2host/vst2host.exe"
echo "built $dll"

# Exactly the format's entry points leave a binary.
check_exports() {  # binary, the expected export names sorted and space-separated
  local exports
  exports=$(x86_64-w64-mingw32-objdump -p "$1" |
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[ *[0-9]+\]/ {print $NF}' | LC_ALL=C sort | xargs)
  [ "$exports" = "$2" ] || { echo "unexpected exports of $1: $exports" >&2; exit 1; }
}
check_exports "$dll" "VSTPluginMain main"
# The version resource: numeric file and product version 0.0.1.0 (after the fixed-info signature
# FEEF04BD and the structure version come file MS, file LS, product MS, product LS), and its texts.
check_version_resource() {  # binary, original file name
  local fixed texts t
  fixed=$(od -An -v -tx1 "$1" | tr -s " \n" "  " | grep -o 'bd 04 ef fe .. .. .. .. \(.. \)\{16\}' | cut -d' ' -f9-24)
  [ "$fixed" = "00 00 00 00 00 00 01 00 00 00 00 00 00 00 01 00" ] ||
    { echo "unexpected version numbers in $1: $fixed" >&2; exit 1; }
  texts=$(strings -el "$1" | tr "\n" " ")
  for t in "CompanyName Tallmor" "FileDescription Brenvale" "FileVersion 0.0.1" "InternalName Brenvale" \
           "OriginalFilename $2" "ProductName Brenvale" "ProductVersion 0.0.1"; do
    [[ "$texts" == *"$t"* ]] || { echo "version resource of $1 lacks: $t" >&2; exit 1; }
  done
}
check_version_resource "$dll" Brenvale.dll
echo "exports and version resource checked"

aaxplugin="$win/plugin/formats/aax/Brenvale.aaxplugin"
aaxwinhost="$win/tools/aaxhost/aaxhost.exe"
echo "built $aaxplugin"
check_exports "$aaxplugin" ACFRegisterPlugin
check_version_resource "$aaxplugin" Brenvale.aaxplugin
echo "AAX exports and version resource checked"
((run_wine)) || exit 0

release_build Brenvale_vst2 vst2host Brenvale_aax aaxhost
so="$release/plugin/formats/vst2/Brenvale.so"
host="$release/tools/vst2host/vst2host"

mkdir -p "$root/build"
work=$(mktemp -d "$root/build/wine-check.XXXXXX")
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
cleanup() {
  local status=$?
  if ((status)) && [ -s "$work/wine-stderr.txt" ]; then
    echo "wine's messages:" >&2
    cat "$work/wine-stderr.txt" >&2
  fi
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

dry="$root/tools/vst2host/samples/dry.wav"
settings=(--program 5 --param "Dry / Wet=0.6" --block 256 --tail 4)
wineserver -p
# The first wine start creates the prefix and prints set-up chatter; keep it out of the log.
wine "$winhost" info "$dll" >"$work/info-win.txt" 2>"$work/wine-stderr.txt"
"$host" info "$so" >"$work/info-lin.txt"
# Windows has no web view: its record claims no editor (flag bit 0), where Linux, with the editor
# program beside the binary, does. Everything else is the same.
lin_flags=$(sed -n 's/^flags //p' "$work/info-lin.txt")
((lin_flags & 1)) || { echo "the Linux record claims no editor: flags $lin_flags" >&2; exit 1; }
sed -i "s/^flags .*/flags $(printf '0x%08x' $((lin_flags & ~1)))/" "$work/info-lin.txt"
diff --strip-trailing-cr "$work/info-lin.txt" "$work/info-win.txt"
echo "record (but the editor flag), parameters and programs: the same under wine"
for precision in float double; do
  wine "$winhost" render "$dll" "$dry" "$work/win-$precision.wav" "${settings[@]}" \
    --precision "$precision" 2>>"$work/wine-stderr.txt"
  "$host" render "$so" "$dry" "$work/lin-$precision.wav" "${settings[@]}" --precision "$precision"
  "$host" compare "$work/lin-$precision.wav" "$work/win-$precision.wav" --level-db 3 \
    --tail-seconds 0.5
done

# The AAX binary: the same description and instance under wine, and a render of equal levels.
aaxlin="$release/plugin/formats/aax/Brenvale.so"
aaxhost="$release/tools/aaxhost/aaxhost"
wine "$aaxwinhost" info "$aaxplugin" >"$work/aax-info-win.txt" 2>>"$work/wine-stderr.txt"
"$aaxhost" info "$aaxlin" >"$work/aax-info-lin.txt"
diff --strip-trailing-cr "$work/aax-info-lin.txt" "$work/aax-info-win.txt"
echo "AAX description and instance: the same under wine"
aaxsettings=(--param "Dry / Wet=0.6" --param "Oversampling=0.34" --block 256 --tail 4)
wine "$aaxwinhost" render "$aaxplugin" "$dry" "$work/aax-win.wav" "${aaxsettings[@]}" 2>>"$work/wine-stderr.txt"
"$aaxhost" render "$aaxlin" "$dry" "$work/aax-lin.wav" "${aaxsettings[@]}"
"$host" compare "$work/aax-lin.wav" "$work/aax-win.wav" --level-db 3 --tail-seconds 0.5
wineserver -k
echo "windows renders match the linux renders"
# Constructing an instance created the settings folder under the local application data.
folder=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Local/Brenvale')
[ -n "$folder" ] || { echo "no settings folder in the wine user's local app data" >&2; exit 1; }
echo "settings folder created: ${folder#"$WINEPREFIX/"}"

# Settings for a user named with a letter outside ASCII, in a prefix of its own: the folder, a
# preset named with letters outside ASCII (and outside every single-byte code page) and the
# preferences must reach the files of exactly these names.
export WINEPREFIX="$work/wineprefix-unicode" USER="jürgen" LOGNAME="jürgen"
mkdir -p "$WINEPREFIX"
wine "$win/tools/settings-check/settings_check.exe" >"$work/settings-check.txt" 2>>"$work/wine-stderr.txt" ||
  { cat "$work/settings-check.txt" >&2; exit 1; }
wineserver -k
folder="$WINEPREFIX/drive_c/users/jürgen/AppData/Local/Brenvale"
for file in "Café € 音.fxp" preferences.json; do
  [ -f "$folder/$file" ] || { echo "missing in the settings folder: $file" >&2; ls -la "$folder" >&2 || true; exit 1; }
done
[ "$(cat "$folder/preferences.json")" = '{"dark":2}' ] || { echo "unexpected preferences.json" >&2; exit 1; }
echo "non-ASCII user: settings folder, preset \"Café € 音\" and preferences.json in place"
