#!/usr/bin/env bash
# Checks that the Windows build draws the same bytes as the native one: both
# render the show headless at every 3 s from 0 to 264 s and at the catwalk's
# and the dance floor's light shows (19, 20, 22, 208 s), the Windows program
# under Wine, and every PNG must be identical. Builds what is missing
# (tools/build.sh, tools/windows.sh). Exit 1 on any difference.
set -euo pipefail
cd "$(dirname "$0")/.."

wine=${WINE:-/usr/lib/wine/wine64}
[[ -x build/demo && -d build/data ]] || tools/build.sh
[[ -f build-win/demo.exe ]] || tools/windows.sh

times=$(python3 -c 'print(",".join(str(t) for t in sorted(set(range(0, 265, 3)) | {19, 20, 22, 208})))')
end=265
out=build-win/frames-check
rm -rf "$out"
mkdir -p "$out/native" "$out/windows"

build/demo --headless --threads 1 --capture "$out/native" --capture-at "$times" --end "$end" >"$out/native.log"
WINEDEBUG=-all "$wine" build-win/demo.exe --headless --threads 1 --data build/data \
  --capture "$out/windows" --capture-at "$times" --end "$end" >"$out/windows.log"

expected=$(tr ',' '\n' <<<"$times" | wc -l)
count=0
differ=0
for native in "$out"/native/*.png; do
  name=$(basename "$native")
  count=$((count + 1))
  if ! cmp -s "$native" "$out/windows/$name"; then
    echo "differs: $name"
    differ=$((differ + 1))
  fi
done
windows_count=$(find "$out/windows" -name '*.png' | wc -l)
echo "frames: $count native, $windows_count Windows, $expected asked for; $differ differ"
[[ $count -eq $expected && $windows_count -eq $expected && $differ -eq 0 ]]
