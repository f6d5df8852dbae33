#!/usr/bin/env bash
# Cross-builds the show for 64-bit Windows into build-win/: the toolchain and
# the static libraries first (tools/windows-deps.sh), then demo.exe and
# demo-lite.exe. The data set is made by the native build (build/data): the
# generator cannot run in a cross build.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/windows-deps.sh
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF >/dev/null
cmake --build build-win -j"${JOBS:-$(nproc)}" --target demo demo-lite
