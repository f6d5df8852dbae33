#!/usr/bin/env bash
# Runs one fuzz target from its seed files for a given time:
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]
# TARGET is one of 3ds pcx tga bmp iff rix cel jpeg motion morph visibility.
# Builds into build-fuzz/ (or $CORVANE_FUZZ_BUILD) with clang; the corpus grows
# in build-fuzz/corpus/TARGET, crashes land in build-fuzz/artifacts/TARGET.
set -euo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,6p' "$0" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_FUZZ_BUILD:-$root/build-fuzz}
seeds=$root/fuzz/seeds/$target
[ -d "$seeds" ] || { echo "no seeds for target '$target' in $seeds" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF -DCORVANE_GENERATE_DATA=OFF >/dev/null
fi
cmake --build "$build" --target "fuzz_$target" -j2 >/dev/null

corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
# Standard input from nowhere (the scene reader's key wait returns at once),
# the readers' messages to nowhere (-close_fd_mask=1).
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -close_fd_mask=1 \
  -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds" </dev/null
