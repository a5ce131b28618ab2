#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times whole runs of selsort on every input pattern at one size, the
# patterns alternating, and gives each one's median as a ratio to random's:
# how much slower than random input an input can make the sort.
#
# Usage: bench/compare_patterns.sh [--medians FILE] [--neighbour THREADS]
#                                  [BUILD_DIR] [RUNS] [N...]
#   --medians  also append every median to FILE (see whole_run_lib.sh)
#   --neighbour THREADS
#              time beside selsort_memory_load copying on THREADS threads, on
#              the last THREADS of the cores given with taskset -c (see
#              whole_run_lib.sh)
#   BUILD_DIR  a release build (default: build/release)
#   RUNS       runs on each pattern; the median is reported (default: 9)
#   N          sizes, each a table (default: 50000 100000)
set -euo pipefail
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/whole_run_lib.sh"

take_options "$@"
set -- "${arguments[@]}"
build=${1:-build/release}
runs=${2:-9}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50000 100000)
selsort=$(realpath "$build/selsort")
enter_work_dir

for n in "${sizes[@]}"; do
    for p in "${input_patterns[@]}"; do
        mkdir -p "$work/$p"
        make_input "$p" "$n" "$work/$p"
        rm -f "$work/$p/times"
    done
    for ((r = 0; r < runs; r++)); do
        for p in "${input_patterns[@]}"; do
            if ! (cd "$work/$p" && timed "$work/$p/times" "$selsort" < /dev/null > /dev/null); then
                echo "selsort failed on $p at n=$n" >&2
                exit 1
            fi
        done
    done
    # A blank line between the tables of two sizes, so that they stay two.
    [ "$n" = "${sizes[0]}" ] || echo
    printf '| %-14s | %7s | %12s | %9s |\n' pattern n "selsort (ms)" "vs random"
    printf '|%s|%s|%s|%s|\n' ---------------- --------: -------------: ----------:
    random=$(median < "$work/random/times")
    for p in "${input_patterns[@]}"; do
        t=$(median < "$work/$p/times")
        record_median patterns "$p" "$n" selsort "$t"
        awk -v p="$p" -v n="$n" -v t="$t" -v r="$random" 'BEGIN {
            printf "| %-14s | %7d | %12.1f | %9.2f |\n", p, n, t / 1000, t / r
        }'
    done
done
