#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the time per comparison against n for the textbook loop, the
# single-pass sort and selsort's sort, on random input, from the JSON that
# selection_sort_bench writes, as an SVG.
#
# Usage: bench/plot_per_comparison.sh BENCH_JSON [OUT_SVG]
#   BENCH_JSON  from: selection_sort_bench --benchmark_filter=_curve
#               --benchmark_repetitions=3 --benchmark_out=BENCH_JSON
#               --benchmark_out_format=json (selsort's curve runs to 4,000,000
#               elements, which take a minute or more a repetition)
#   OUT_SVG     default: bench/per_comparison.svg
# Needs gnuplot and jq (Debian: apt-get install gnuplot-nox jq).
set -euo pipefail

json=$1
out=${2:-bench/per_comparison.svg}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One file per contender: n and picoseconds per comparison, from the medians
# of repeated runs where there are any, else from the single runs.
for contender in textbook single_pass fast; do
    jq -r --arg c "$contender" '
        .benchmarks as $all
        | ($all | map(select(.aggregate_name == "median"))) as $medians
        | (if ($medians | length) > 0 then $medians else $all end)
        | .[]
        | select(.run_name | startswith($c + "_curve/"))
        | [(.run_name | capture("n:(?<n>[0-9]+)").n), (.per_cmp * 1e12)]
        | @tsv' "$json" | sort -n > "$data/$contender.tsv"
    if [ ! -s "$data/$contender.tsv" ]; then
        echo "no ${contender}_curve results in $json" >&2
        exit 1
    fi
done

gnuplot <<PLOT
set terminal svg size 720,440 dynamic font "sans,12" background "white"
set output "$out"
set title "Selection sort of random signed 32-bit integers, time per comparison"
set xlabel "n (elements)"
set ylabel "picoseconds per comparison, n(n+1)/2 comparisons"
set logscale xy
set grid xtics ytics mxtics mytics
# Below the axes, unboxed: no corner of the chart stays clear of every curve
# once selsort's runs on to millions, and a box there meets the x label.
set key below
set format x "%.0s%c"
plot "$data/textbook.tsv" using 1:2 with linespoints lw 2 pt 7 title "textbook loop", \
     "$data/single_pass.tsv" using 1:2 with linespoints lw 2 pt 5 title "one read a pass", \
     "$data/fast.tsv" using 1:2 with linespoints lw 2 pt 9 title "selsort: one read a group of passes"
PLOT
echo "wrote $out"
