#!/usr/bin/env bash
# Rewrites fuzz/seeds/: the fixtures of the tests, and pictures written by
# ImageMagick and netpbm where they are installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_FUZZ_BUILD:-$root/build-fuzz}
seeds=$root/fuzz/seeds
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF -DCORVANE_GENERATE_DATA=OFF >/dev/null
fi
cmake --build "$build" --target corvane_fuzz_seeds -j2 >/dev/null
rm -rf "$seeds"
"$build/fuzz/corvane_fuzz_seeds" "$seeds"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A small picture of a few colours with runs, for the other tools to write.
printf 'P6\n12 9\n255\n' > "$work/in.ppm"
for i in $(seq 0 107); do
  c=$(( (i % 12) / 3 + (i / 12) * 2 ))
  # Each component within 0-255, so that every pixel is three bytes.
  printf "\\$(printf '%03o' $(( (c * 40) & 255 )))\\$(printf '%03o' $(( (c * 90 + 20) & 255 )))\\$(printf '%03o' $(( (255 - c * 25) & 255 )))" >> "$work/in.ppm"
done
have() { command -v "$1" >/dev/null 2>&1; }
if have convert; then
  convert "$work/in.ppm" -type Palette "$seeds/pcx/magick8.pcx"
  convert "$work/in.ppm" -type TrueColor "$seeds/pcx/magick24.pcx"
  convert "$work/in.ppm" -type TrueColor -compress RLE "$seeds/tga/magick_rle.tga"
  convert "$work/in.ppm" -type Palette -compress RLE bmp3:"$seeds/bmp/magick_rle8.bmp"
  convert "$work/in.ppm" -interlace Plane "$seeds/jpeg/magick_progressive.jpg"
  convert "$work/in.ppm" -depth 5 -compress RLE "$seeds/tga/magick16_rle.tga"
  convert "$work/in.ppm" -alpha on "$seeds/tga/magick32.tga"
  convert "$work/in.ppm" -type Grayscale "$seeds/tga/magick_grey.tga"
  convert "$work/in.ppm" -colors 16 -type Palette bmp3:"$seeds/bmp/magick4.bmp"
  convert "$work/in.ppm" -alpha on bmp:"$seeds/bmp/magick32.bmp"
  convert "$work/in.ppm" -define bmp:subtype=RGB565 bmp:"$seeds/bmp/magick565.bmp"
  convert "$work/in.ppm" -crop 11x9+0+0 -type TrueColor "$seeds/pcx/magick24_odd.pcx"
fi
if have ppmtoilbm; then
  ppmtoilbm "$work/in.ppm" > "$seeds/iff/netpbm.lbm"
  ppmtoilbm -ham6 "$work/in.ppm" > "$seeds/iff/netpbm_ham6.lbm"
  ppmtoilbm -ham8 "$work/in.ppm" > "$seeds/iff/netpbm_ham8.lbm"
fi
if have ppmtobmp; then
  ppmtobmp -bpp 8 "$work/in.ppm" > "$seeds/bmp/netpbm8.bmp"
  if have pnmquant; then pnmquant 16 "$work/in.ppm" | ppmtobmp -bpp 4 > "$seeds/bmp/netpbm4.bmp"; fi
fi
if have pamtotga; then
  pamtotga -cmap "$work/in.ppm" > "$seeds/tga/netpbm_cmap_rle.tga"
  pamtotga -cmap16 "$work/in.ppm" > "$seeds/tga/netpbm_cmap16_rle.tga"
fi
ls -R "$seeds" | head -60
