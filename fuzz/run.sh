#!/usr/bin/env bash
# Runs one fuzz target from its seed files for a given time:
#   fuzz/run.sh [--no-build] TARGET SECONDS [libFuzzer options...]
#   fuzz/run.sh --build          (configures and builds every target, and stops)
# TARGET is one of 3ds pcx tga bmp iff rix cel jpeg motion morph visibility.
# Builds into build-fuzz/ (or $CORVANE_FUZZ_BUILD) with clang; the corpus grows
# in build-fuzz/corpus/TARGET, crashes land in build-fuzz/artifacts/TARGET.
# --no-build runs what is built, for callers that built every target first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_FUZZ_BUILD:-$root/build-fuzz}

configure() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF -DCORVANE_GENERATE_DATA=OFF >/dev/null
  fi
}

if [ "${1:-}" = "--build" ]; then
  configure
  exec cmake --build "$build" --target fuzz_all -j"$(nproc)"
fi
do_build=1
if [ "${1:-}" = "--no-build" ]; then
  do_build=0
  shift
fi
if [ $# -lt 2 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
seeds=$root/fuzz/seeds/$target
[ -d "$seeds" ] || { echo "no seeds for target '$target' in $seeds" >&2; exit 2; }

if [ "$do_build" -eq 1 ]; then
  configure
  cmake --build "$build" --target "fuzz_$target" -j2 >/dev/null
fi

corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
# Standard input from nowhere (the scene reader's key wait returns at once),
# the readers' messages to nowhere (-close_fd_mask=1).
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -close_fd_mask=1 \
  -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds" </dev/null
