#!/usr/bin/env bash
# The sanitizer stage: builds the programs and the tests with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-sanitize/, plays the show headless
# under them (the whole show at 15 frames a second with the fast and the plain
# pixel forms, and a 20-second stretch in every display mode and doubling),
# runs the test suite and the damaged-data check under them, then runs each
# fuzz target briefly from its seeds. Any report fails the stage.
#
#   tools/sanitize.sh [--no-tests] [--no-damaged] [--no-fuzz] [--fuzz-seconds N]
# Uses the data set of the main build (build/data), building it when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

run_tests=1
run_damaged=1
run_fuzz=1
fuzz_seconds=20
while [ $# -gt 0 ]; do
  case $1 in
    --no-tests) run_tests=0; shift ;;
    --no-damaged) run_damaged=0; shift ;;
    --no-fuzz) run_fuzz=0; shift ;;
    --fuzz-seconds) fuzz_seconds=$2; shift 2 ;;
    *) sed -n '2,10p' "$0" >&2; exit 2 ;;
  esac
done

build=$root/build-sanitize
data=$root/build/data
logs=$build/logs

tools/install-deps.sh --test
[ -f "$data/.generated" ] || tools/build.sh

# A report ends the run at once with an exit code of its own, so it cannot
# pass for the program's own exit 1.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=86
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87

stage_start=$SECONDS
lap() { echo "sanitize: $1 took $((SECONDS - stage_start)) s"; stage_start=$SECONDS; }

tests_flag=ON
[ "$run_tests" -eq 1 ] || tests_flag=OFF
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON \
  -DCORVANE_TESTS=$tests_flag -DCORVANE_BENCH=OFF -DCORVANE_GENERATE_DATA=OFF > /dev/null
if [ "$run_tests" -eq 1 ]; then
  cmake --build "$build" -j"$(nproc)"
else
  cmake --build "$build" -j"$(nproc)" --target demo demo-lite
fi
# The tests look for the generated data in their own build directory.
[ -e "$build/data" ] || ln -s "$data" "$build/data"
lap "building"

mkdir -p "$logs"
failed=0
passed=0
# Plays the show with the given options; fails on any exit but 0 or any
# sanitizer report in what it printed.
play() {
  local name=$1; shift
  local log=$logs/$name.txt rc=0
  "$build/demo" --headless --data "$data" "$@" < /dev/null > "$log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ] || grep -Eq 'Sanitizer|runtime error:' "$log"; then
    echo "sanitize: FAILED $name (exit $rc): $*"
    grep -E -A30 'Sanitizer|runtime error:' "$log" | head -60 || tail -20 "$log"
    failed=$((failed + 1))
  else
    echo "sanitize: ok $name: $*"
    passed=$((passed + 1))
  fi
}

play whole-show --fixed-fps 15
play whole-show-plain --fixed-fps 15 /nommx
# Every display mode, and each doubling of the 640 x 480 ones, each over its
# own 20 seconds of the show so that together they cover most of it.
start=0
for mode in 0 1 2 3 4 5; do
  doublings=(0)
  [ "$mode" -ge 3 ] && doublings=(0 1 2)
  for b in "${doublings[@]}"; do
    play "mode$mode-b$b" --start "$start" --end $((start + 20)) /v "$mode" /b "$b"
    start=$(((start + 20) % 260))
  done
done
lap "playing"

if [ "$run_tests" -eq 1 ]; then
  if (cd "$build" && LSAN_OPTIONS=suppressions=$root/tests/lsan-suppressions.txt \
        ctest -j"$(nproc)" --output-on-failure > "$logs/ctest.txt" 2>&1); then
    echo "sanitize: ok test suite: $(grep -E 'tests passed' "$logs/ctest.txt")"
    passed=$((passed + 1))
  else
    echo "sanitize: FAILED test suite"
    grep -E -B2 -A40 'Sanitizer|runtime error:|\*\*\*Failed|Failed  ' "$logs/ctest.txt" | head -200 || true
    tail -30 "$logs/ctest.txt"
    failed=$((failed + 1))
  fi
  lap "the test suite"
fi

if [ "$run_damaged" -eq 1 ]; then
  # One frame a second of show time: every routine still runs on the damaged
  # data, at a third of the cost under the sanitizers.
  if tools/check-damaged-data.sh --demo "$build/demo" --data "$data" --fps 1 > "$logs/damaged.txt" 2>&1; then
    echo "sanitize: ok damaged data: $(tail -1 "$logs/damaged.txt")"
    passed=$((passed + 1))
  else
    echo "sanitize: FAILED damaged data"
    grep -E '^(FAIL|note)' "$logs/damaged.txt" || tail -20 "$logs/damaged.txt"
    failed=$((failed + 1))
  fi
  lap "the damaged-data check"
fi

if [ "$run_fuzz" -eq 1 ]; then
  fuzz/run-long.sh --jobs "$(nproc)" "$fuzz_seconds" > "$logs/fuzz.txt" 2>&1 && fuzz_rc=0 || fuzz_rc=$?
  grep '^fuzz:' "$logs/fuzz.txt" || true
  if [ "$fuzz_rc" -eq 0 ]; then
    passed=$((passed + 1))
  else
    echo "sanitize: FAILED fuzzing (see $logs/fuzz.txt)"
    grep -E -A30 'ERROR:|runtime error:|Test unit written' "$logs/fuzz.txt" | head -80 || true
    failed=$((failed + 1))
  fi
  lap "fuzzing"
fi

echo "sanitize: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
