#!/usr/bin/env bash
# Cross-builds the show for 64-bit Windows into build-win/: the toolchain and
# the static libraries first (tools/windows-deps.sh), then demo.exe and
# demo-lite.exe, and the release archive build-win/corvane-VERSION-win64.zip
# (the programs, the data set without its contact sheets, README.txt). The
# data set is made by the native build (build/data, built here when missing):
# the generator cannot run in a cross build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# The release archive's limit, in bytes.
max_archive_bytes=$((15 * 1000 * 1000))

tools/windows-deps.sh
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF >/dev/null
cmake --build build-win -j"$jobs" --target demo demo-lite

if [ ! -f build/data/.generated ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$jobs" --target data
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
name=corvane-$version-win64
stage=build-win/archive/$name
rm -rf build-win/archive
mkdir -p "$stage"
cp build-win/demo.exe build-win/demo-lite.exe "$stage/"
cp -r build/data "$stage/data"
rm -rf "$stage/data/contact" "$stage/data/.generated"
packaging/windows/readme.sh README.md "$version" "$stage/README.txt"
archive=$PWD/build-win/$name.zip
rm -f "$archive"
(cd build-win/archive && zip -q -r -9 -X "$archive" "$name")
bytes=$(stat -c %s "$archive")
if [ "$bytes" -gt "$max_archive_bytes" ]; then
  echo "windows.sh: $archive is $bytes bytes, over the $max_archive_bytes-byte limit" >&2
  exit 1
fi
echo "windows.sh: wrote $archive ($bytes bytes)" >&2
