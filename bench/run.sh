#!/usr/bin/env bash
# Runs the kernel benchmarks and the whole show's --bench, once with the fast
# set and once with the plain set ("/nommx"), then the whole show in every
# instruction set this processor runs on one and on two threads, and writes
# three tables of the results (Markdown: the whole show, the kernels, the
# stretches) to standard output and to
# build/bench/results.md.
# Arguments go to the kernel benchmarks, e.g. --benchmark_filter=fade;
# CORVANE_SHOW_END=S times only the show's first S seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CORVANE_BUILD:-build}
out="$build/bench/results.md"
[ -x "$build/bench/corvane_bench" ] && [ -x "$build/demo" ] || { echo "Build first: tools/build.sh" >&2; exit 1; }
show=(--bench)
[ -z "${CORVANE_SHOW_END:-}" ] || show+=(--end "$CORVANE_SHOW_END")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Kernel benchmarks..." >&2
# JSON, not the CSV reporter: that one stops at the first benchmark whose
# counters differ from the first one's. Each benchmark becomes a line of its
# row's name, its form (plain, fast or avx2, from the name's second part; empty
# for a benchmark of one form) and its time in microseconds; a labelled
# benchmark (one per routine) is named by its label.
"$build/bench/corvane_bench" --benchmark_out="$work/kernels.json" --benchmark_out_format=json "$@" \
    > /dev/null 2> "$work/kernels.err" || { cat "$work/kernels.err" >&2; exit 1; }
jq -r '.benchmarks[] | select(.run_type == "iteration")
    | (.name | split("/")) as $parts
    | (if ($parts | length) > 1 and (["plain", "fast", "avx2"] | index($parts[1])) then $parts[1] else "" end) as $form
    | (if $form == "" then $parts else [$parts[0]] + $parts[2:] end) as $rest
    | (if (.label // "") != "" then $rest[0] + " " + .label else ($rest | join("/")) end) as $row
    | (.real_time * ({"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[.time_unit])) as $us
    | "\($row)\t\($form)\t\($us)"' "$work/kernels.json" > "$work/kernels.tsv"
echo "The whole show, fast set..." >&2
"$build/demo" "${show[@]}" > "$work/fast.json"
echo "The whole show, plain set (/nommx)..." >&2
"$build/demo" "${show[@]}" /nommx > "$work/plain.json"
runs=()
for set in plain sse2 avx2; do
    for threads in 1 2; do
        echo "The whole show, --cpu $set --threads $threads..." >&2
        # A set this processor lacks is said on standard error and left out.
        if "$build/demo" "${show[@]}" --cpu "$set" --threads "$threads" > "$work/$set-$threads.json" 2> "$work/err" &&
            ! grep -q "cannot run" "$work/err"; then
            runs+=("$set-$threads")
        fi
    done
done

# One number from the top level of a --bench line (the groups come after it).
figure() { sed -e 's/,"groups".*//' -e "s/.*\"$2\":\([-0-9.]*\).*/\1/" "$1"; }

{
    echo "| measure | plain | fast | fast set's gain |"
    echo "|---|---:|---:|---:|"
    for key in fps median_ms p99_ms max_ms startup_seconds; do
        p=$(figure "$work/plain.json" "$key"); f=$(figure "$work/fast.json" "$key")
        case $key in
            fps) label="whole show (--bench), frames per second";;
            median_ms) label="whole show, median frame (ms)";;
            p99_ms) label="whole show, 99th percentile frame (ms)";;
            max_ms) label="whole show, slowest frame (ms)";;
            startup_seconds) label="start-up (s)";;
        esac
        # Gain above 1 means the fast set did better: more frames, less time.
        awk -v l="$label" -v p="$p" -v f="$f" -v k="$key" 'BEGIN {
            gain = (k == "fps") ? (p > 0 ? f / p : 0) : (f > 0 ? p / f : 0)
            printf "| %s | %.2f | %.2f | %.2fx |\n", l, p, f, gain }'
    done
    # Kernel times in microseconds, a row per kernel and a column per form.
    echo
    echo "| kernel (us) | plain | fast (SSE2) | AVX2 | best form's gain |"
    echo "|---|---:|---:|---:|---:|"
    awk -F'\t' '
        !($1 in seen) { seen[$1] = 1; order[++n] = $1 }
        { time[$1, $2] = $3 }
        function cell(row, form) { return ((row, form) in time) ? sprintf("%.2f", time[row, form]) : "" }
        END {
            for (i = 1; i <= n; i++) {
                r = order[i]
                if ((r, "") in time) { printf "| %s | %.2f | | | |\n", r, time[r, ""]; continue }
                best = ((r, "avx2") in time) ? time[r, "avx2"] : (((r, "fast") in time) ? time[r, "fast"] : 0)
                gain = (best > 0 && ((r, "plain") in time)) ? sprintf("%.2fx", time[r, "plain"] / best) : ""
                printf "| %s | %s | %s | %s | %s |\n", r, cell(r, "plain"), cell(r, "fast"), cell(r, "avx2"), gain
            }
        }' "$work/kernels.tsv"
    # Frames per second of each stretch of the script, one column per run.
    echo
    printf '| stretch (s) |'
    for r in "${runs[@]}"; do printf ' %s |' "${r%-*}, ${r##*-} thread$([ "${r##*-}" = 1 ] || echo s)"; done
    echo
    printf '|---|'
    for r in "${runs[@]}"; do printf -- '---:|'; done
    echo
    for r in "${runs[@]}"; do
        grep -o '{"start":[^}]*}' "$work/$r.json" |
            sed 's/.*"start":\([-0-9.]*\),"end":\([-0-9.]*\).*"fps":\([-0-9.]*\).*/\1-\2 \3/' > "$work/$r.groups"
        printf 'whole show %s\n' "$(figure "$work/$r.json" fps)" >> "$work/$r.groups"
    done
    awk '
        FNR == 1 { file++ }
        { fps = $NF; $NF = ""; key = $0; sub(/ +$/, "", key)
          if (!(key in seen)) { seen[key] = 1; order[++n] = key }
          cell[key, file] = fps }
        END {
            for (i = 1; i <= n; i++) {
                printf "| %s |", order[i]
                for (f = 1; f <= file; f++) printf " %.0f |", cell[order[i], f]
                printf "\n"
            }
        }' $(for r in "${runs[@]}"; do echo "$work/$r.groups"; done)
} | tee "$out"
echo "Written to $out" >&2
