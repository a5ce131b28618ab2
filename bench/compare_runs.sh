#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times whole runs of three programs on the same input.txt, alternating
# them, and checks that their listings are byte-identical:
#   textbook     a textbook program: >> and << streams, the plain loop, -O2
#   single pass  selsort with the previous sort, one read of the suffix a pass
#   selsort      selsort as built
#
# Usage: bench/compare_runs.sh [BUILD_DIR] [RUNS] [CASE...]
#   BUILD_DIR  a build with benchmarks enabled (default: build/release)
#   RUNS       runs of each program per case; the median is reported (default: 7)
#   CASE       PATTERN:N, PATTERN one of random sorted reversed equal few
#              extremes sawtooth organ desc_runs desc_runs_long jump asc_runs
#              few_desc (default: random at 1000, 10000, 50000 and 100000,
#              sorted to organ at 50000, desc_runs at 50000 and 100000, and
#              jump at 50000)
set -euo pipefail
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/whole_run_lib.sh"

default_cases=(random:1000 random:10000 random:50000 random:100000 sorted:50000
               reversed:50000 equal:50000 few:50000 extremes:50000 sawtooth:50000
               organ:50000 desc_runs:50000 desc_runs:100000 jump:50000)
read_arguments 7 "$@"

programs=("$(realpath "$build/bench/selsort_textbook")"
          "$(realpath "$build/bench/selsort_single_pass")"
          "$(realpath "$build/selsort")")
enter_work_dir

printf '| %-14s | %7s | %13s | %16s | %12s | %13s | %16s |\n' pattern n \
    "textbook (ms)" "single pass (ms)" "selsort (ms)" "vs textbook" "vs single pass"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' ---------------- --------: --------------: \
    -----------------: -------------: --------------: -----------------:
for c in "${cases[@]}"; do
    start_case "$c"
    for ((r = 0; r < runs; r++)); do
        for p in 0 1 2; do
            if ! timed "$work/times.$p" "${programs[$p]}" < /dev/null > "$work/out.$p"; then
                echo "${programs[$p]} failed on $pattern at n=$n" >&2
                exit 1
            fi
        done
        if ! cmp -s "$work/out.0" "$work/out.2" || ! cmp -s "$work/out.1" "$work/out.2"; then
            echo "listings differ for $pattern at n=$n" >&2
            exit 1
        fi
    done
    t0=$(median < "$work/times.0")
    t1=$(median < "$work/times.1")
    t2=$(median < "$work/times.2")
    awk -v p="$pattern" -v n="$n" -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN {
        printf "| %-14s | %7d | %13.1f | %16.1f | %12.1f | %12.1fx | %15.1fx |\n",
            p, n, a / 1000, b / 1000, c / 1000, a / c, b / c
    }'
done
