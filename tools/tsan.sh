#!/usr/bin/env bash
# The thread-sanitizer stage: builds the show alone with ThreadSanitizer into
# build-tsan/ and plays it headless on two threads: the whole script at 4
# frames a second in the best instruction set and at 1 in each of plain, SSE2
# and AVX2, so that every routine (each 2D kernel, the rasterizer's
# bands, the passes kept on one thread) runs many times, and the catwalk's
# lights at the full rate; then the worker pool's own test. Any report fails
# the stage.
#
#   tools/tsan.sh
# Uses the data set of the main build (build/data), building it when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-tsan
data=$root/build/data

tools/install-deps.sh --test
[ -f "$data/.generated" ] || tools/build.sh

start=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF \
  -DCORVANE_GENERATE_DATA=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" > /dev/null
cmake --build "$build" -j"$(nproc)" --target demo
echo "tsan: building took $((SECONDS - start)) s"

# A report ends the run at once with an exit code of its own.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
failed=0
play() {
  local code=0
  "$build/demo" --headless --data "$data" --threads 2 "$@" > /dev/null || code=$?
  if [ "$code" -ne 0 ]; then
    echo "tsan: FAILED (exit $code): demo $*"
    failed=1
  else
    echo "tsan: clean: demo $*"
  fi
}
play /nosound --cpu best --fixed-fps 4
# A set the processor lacks falls back to the best it has (with a warning).
for set in plain sse2 avx2; do
  play /nosound --cpu "$set" --fixed-fps 1
done
play /nosound --cpu best --start 14 --end 22
# The threads of the shell: a seek restarts the music on a thread of its own
# while the show is rebuilt, and a video is fed to its encoder by a writer.
play --start 30 --end 42 --keys 0.5:Right,1:Left,1.5:PageDown
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
play --video "$scratch/tsan.mp4" --video-size 320x240 --start 14 --end 16
# The worker pool's own test: thousands of rounds of every part count at one
# to three threads, with its workers spinning and asleep.
g++ -std=c++20 -O1 -g -fsanitize=thread -Isrc tests/platform/worker_pool_test.cpp src/platform/worker_pool.cpp \
  -lgtest -lgtest_main -pthread -o "$build/worker_pool_test"
if "$build/worker_pool_test" > "$scratch/pool.log" 2>&1; then
  echo "tsan: clean: worker_pool_test"
else
  tail -n 30 "$scratch/pool.log"
  echo "tsan: FAILED: worker_pool_test"
  failed=1
fi
echo "tsan: playing took $((SECONDS - start)) s in all"
exit "$failed"
