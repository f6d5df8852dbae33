#!/usr/bin/env bash
# Damages every file of a generated data set in turn (removed, cut short,
# replaced by another file's bytes) and plays the whole show on each damaged
# copy, checking that the program fails loudly and cleanly: no crash, no hang,
# no sanitizer report, exit code 0 or 1 only, exit 1 with a message naming the
# damaged file, and a removed file reported before any frame is drawn.
#
#   tools/check-damaged-data.sh [options]
#     --demo PATH      the program to run (default build/demo)
#     --data DIR       the data set to damage (default build/data)
#     --jobs N         cases run side by side (default: the number of cores)
#     --timeout S      seconds before a run counts as hung (default 60)
#     --fps N          show frames a second of each run (default 2: the whole
#                      script, every routine's window, in a second or so)
#     --only REGEX     only the data files whose name matches
#     --known FILE     findings already known (lines "KIND FILE"), reported but
#                      not failing (default tools/damaged-data-known.txt)
#     --keep DIR       keep every case's output under DIR
# Exit code 0 when nothing new was found, 1 otherwise, 2 for bad usage.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
demo=$root/build/demo
data=$root/build/data
jobs=$(nproc)
timeout_s=60
fps=2
only=
known=$root/tools/damaged-data-known.txt
keep=

usage() { sed -n '2,20p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --demo) demo=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    --fps) fps=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --known) known=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) usage ;;
    *) echo "check-damaged-data: unknown option '$1'" >&2; usage ;;
  esac
done
[ -x "$demo" ] || { echo "check-damaged-data: no program at $demo (build it first)" >&2; exit 2; }
[ -d "$data" ] || { echo "check-damaged-data: no data set at $data (build it first)" >&2; exit 2; }
data=$(cd "$data" && pwd)
demo=$(cd "$(dirname "$demo")" && pwd)/$(basename "$demo")

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-damaged-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The files the show may read: everything but the generator's stamp and its
# contact sheets.
mapfile -t files < <(cd "$data" && find . -type f ! -name '.generated' ! -path './contact/*' \
                       | sed 's|^\./||' | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "check-damaged-data: $data holds no files" >&2; exit 2; }

# The file whose bytes replace file I: the next one (in name order, wrapping
# round) of the same kind ("same") or of another kind ("other").
next_file() {
  local i=$1 want=$2 n=${#files[@]} ext=${files[$1]##*.} k j same
  for ((k = 1; k < n; ++k)); do
    j=$(((i + k) % n))
    same=other; [ "${files[$j]##*.}" = "$ext" ] && same=same
    [ "$same" = "$want" ] && { echo "${files[$j]}"; return; }
  done
  return 0
}

# One line per case: "KIND FILE [SOURCE]".
cases=$work/cases
: > "$cases"
for i in "${!files[@]}"; do
  f=${files[$i]}
  [ -n "$only" ] && ! [[ $f =~ $only ]] && continue
  for kind in removed cut-empty cut-third cut-two-thirds cut-last-byte; do
    echo "$kind $f" >> "$cases"
  done
  o=$(next_file "$i" other); [ -n "$o" ] && echo "replaced $f $o" >> "$cases"
  s=$(next_file "$i" same); [ -n "$s" ] && echo "swapped $f $s" >> "$cases"
done

# Runs one case and prints "ok|FAIL KIND FILE: what happened".
run_case() {
  local n=$1 kind=$2 file=$3 source=${4:-}
  local dir=$work/case-$n copy=$work/case-$n/data
  mkdir -p "$dir"
  cp -rs "$data" "$copy"
  local target=$copy/$file size
  rm -f "$target"
  size=$(stat -c %s "$data/$file")
  case $kind in
    removed) ;;
    cut-empty) : > "$target" ;;
    cut-third) head -c $((size / 3)) "$data/$file" > "$target" ;;
    cut-two-thirds) head -c $((size * 2 / 3)) "$data/$file" > "$target" ;;
    cut-last-byte) head -c $((size > 0 ? size - 1 : 0)) "$data/$file" > "$target" ;;
    replaced|swapped) cat "$data/$source" > "$target" ;;
  esac

  # Decoding the soundtrack takes most of a run's time: only the soundtrack's
  # own cases play it.
  local sound=/nosound
  [ "${file##*.}" = mp3 ] && sound=
  local rc=0
  # The first frame is captured, to tell whether any frame was drawn.
  timeout -s KILL "$timeout_s" "$demo" --headless --data "$copy" --fixed-fps "$fps" \
    --capture "$dir/frames" --capture-at 0 $sound < /dev/null > "$dir/out" 2>&1 || rc=$?
  local frames=0
  [ -d "$dir/frames" ] && frames=$(find "$dir/frames" -name '*.png' | wc -l)

  local problem=
  local backslashed=${file//\//\\}
  if [ "$rc" -eq 137 ]; then
    problem="hang: no end within ${timeout_s} s"
  elif [ "$rc" -gt 128 ]; then
    problem="crash: signal $((rc - 128))"
  elif grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer' "$dir/out"; then
    problem="sanitizer report (exit $rc)"
  elif [ "$rc" -ne 0 ] && [ "$rc" -ne 1 ]; then
    problem="exit code $rc"
  elif [ "$rc" -eq 1 ] && ! grep -Fqi -e "$file" -e "$backslashed" "$dir/out"; then
    problem="exit 1 with no message naming the file"
  elif [ "$kind" = removed ] && [ "$rc" -eq 0 ]; then
    problem="removed, yet the show ran to its end (exit 0)"
  elif [ "$kind" = removed ] && [ "$frames" -gt 0 ]; then
    problem="removed, and reported only after the show had begun"
  fi

  local first
  first=$(grep -m1 -v '^[[:space:]]*$' "$dir/out" | cut -c1-100 || true)
  if [ -n "$problem" ]; then
    printf 'FAIL %s %s: %s [%s]\n' "$kind" "$file" "$problem" "$first"
  else
    printf 'ok %s %s: exit %s [%s]\n' "$kind" "$file" "$rc" "$first"
  fi
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$dir/out" "$keep/$n-$kind-${file//\//_}.txt"
  fi
  rm -rf "$dir"
}
export -f run_case
export work data demo timeout_s fps keep

echo "check-damaged-data: $(wc -l < "$cases") cases over ${#files[@]} files of $data, $jobs at a time"
# A sanitized program reports with exit codes of its own, so they cannot pass
# for a clean exit 1.
export ASAN_OPTIONS=${ASAN_OPTIONS:-exitcode=86:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:exitcode=87}
start=$(date +%s)
nl -w1 -s' ' "$cases" | xargs -P "$jobs" -L1 bash -c 'run_case "$@"' _ | LC_ALL=C sort -k3,3 -k2,2 > "$work/results"
took=$(( $(date +%s) - start ))

new=0 known_count=0 passed=0
while read -r verdict kind file rest; do
  file=${file%:}
  if [ "$verdict" = ok ]; then
    passed=$((passed + 1))
  elif [ -f "$known" ] && grep -Eq "^$kind[[:space:]]+${file//./\\.}[[:space:]]*$" "$known"; then
    known_count=$((known_count + 1))
    echo "known: $kind $file: $rest"
  else
    new=$((new + 1))
    echo "FAIL: $kind $file: $rest"
  fi
done < "$work/results"
# A known finding that no longer happens should leave the list.
if [ -f "$known" ]; then
  while read -r kind file; do
    case $kind in ''|'#'*) continue ;; esac
    if grep -q "^ok $kind $file:" "$work/results"; then
      echo "note: known finding '$kind $file' no longer happens; remove it from $known"
    fi
  done < "$known"
fi
echo "check-damaged-data: $known_count known findings, ${took} s"
echo "check-damaged-data: $passed passed, $new failed"
[ "$new" -eq 0 ]
