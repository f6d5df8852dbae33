#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) from its seeds and its growing
# corpus for as long as it is told, and says which ones found a fault.
#   fuzz/run-long.sh [--jobs N] [--total] DURATION [TARGET...]
# DURATION is seconds, or a number followed by s, m, h or d. Each target runs
# that long; with --total the targets share it instead. --jobs runs N targets
# side by side (default 1). Logs go to build-fuzz/logs/TARGET.txt, crashes to
# build-fuzz/artifacts/TARGET/. Exit code 1 when any target found a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_FUZZ_BUILD:-$root/build-fuzz}

usage() { sed -n '2,8p' "$0" >&2; exit 2; }
jobs=1
total=0
while [ $# -gt 0 ]; do
  case $1 in
    --jobs) jobs=$2; shift 2 ;;
    --total) total=1; shift ;;
    -h|--help) usage ;;
    -*) echo "run-long: unknown option '$1'" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
duration=$1
shift
case $duration in
  *d) seconds=$(( ${duration%d} * 86400 )) ;;
  *h) seconds=$(( ${duration%h} * 3600 )) ;;
  *m) seconds=$(( ${duration%m} * 60 )) ;;
  *s) seconds=${duration%s} ;;
  *) seconds=$duration ;;
esac
[[ $seconds =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || { echo "run-long: bad duration '$duration'" >&2; exit 2; }
[[ $jobs =~ ^[0-9]+$ ]] && [ "$jobs" -gt 0 ] || { echo "run-long: bad job count '$jobs'" >&2; exit 2; }

# Every target has a folder of seeds.
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(cd "$root/fuzz/seeds" && ls -d -- */ | tr -d /)
fi
for t in "${targets[@]}"; do
  [ -d "$root/fuzz/seeds/$t" ] || { echo "run-long: no target '$t'" >&2; exit 2; }
done
each=$seconds
if [ "$total" -eq 1 ]; then
  each=$(( seconds * jobs / ${#targets[@]} ))
  [ "$each" -gt 0 ] || each=1
fi

"$root/fuzz/run.sh" --build > /dev/null
mkdir -p "$build/logs"

# Runs one target and prints one line on how it went.
fuzz_one() {
  local target=$1 log=$build/logs/$1.txt rc=0 start=$SECONDS
  local before
  before=$(find "$build/artifacts/$target" -type f 2>/dev/null | wc -l)
  "$root/fuzz/run.sh" --no-build "$target" "$each" > "$log" 2>&1 || rc=$?
  local runs corpus found
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(find "$build/corpus/$target" -type f | wc -l)
  found=$(find "$build/artifacts/$target" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: ok $target: ${runs:-?} runs in $((SECONDS - start)) s, corpus of $corpus"
  else
    echo "fuzz: FAILED $target (exit $rc, $((found - before)) new in $build/artifacts/$target): see $log"
  fi
  return "$rc"
}
export -f fuzz_one
export root build each

echo "fuzz: ${#targets[@]} targets, $each s each, $jobs at a time"
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {} || status=1
exit "$status"
