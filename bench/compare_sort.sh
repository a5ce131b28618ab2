#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times whole runs of selsort against GNU sort on the same numbers.
#
# Alternates selsort on input.txt with `LC_ALL=C sort -n --parallel=1` on its
# values one a line, and checks that selsort's sorted listing is sort's
# output joined by single spaces, with the listing's trailing space. Both
# write to a file; selsort also reads the count and lists the input first.
#
# Usage: bench/compare_sort.sh [BUILD_DIR] [RUNS] [CASE...]
#   BUILD_DIR  a release build (default: build/release)
#   RUNS       runs of each program per case; the median is reported (default: 5)
#   CASE       PATTERN:N, PATTERN as for compare_runs.sh (default: random and
#              desc_runs, each at 1000000 and 4000000)
set -euo pipefail
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/whole_run_lib.sh"

default_cases=(random:1000000 random:4000000 desc_runs:1000000 desc_runs:4000000)
read_arguments 5 "$@"

selsort=$(realpath "$build/selsort")
enter_work_dir

printf '| %-14s | %7s | %9s | %12s | %14s |\n' pattern n "sort (ms)" "selsort (ms)" \
    "sort / selsort"
printf '|%s|%s|%s|%s|%s|\n' ---------------- --------: ----------: -------------: \
    ---------------:
for c in "${cases[@]}"; do
    start_case "$c"
    for ((r = 0; r < runs; r++)); do
        if ! timed "$work/times.selsort" "$selsort" < /dev/null > "$work/listing"; then
            echo "selsort failed on $pattern at n=$n" >&2
            exit 1
        fi
        if ! LC_ALL=C timed "$work/times.sort" sort -n --parallel=1 "$work/values" \
            > "$work/sorted"; then
            echo "sort failed on $pattern at n=$n" >&2
            exit 1
        fi
        sed -n '/^Sorted array:$/ { n; p; q; }' "$work/listing" > "$work/selsort_line"
        { tr '\n' ' ' < "$work/sorted"; echo; } > "$work/sort_line"
        if ! cmp -s "$work/selsort_line" "$work/sort_line"; then
            echo "selsort's sorted listing differs from sort's for $pattern at n=$n" >&2
            exit 1
        fi
    done
    t_selsort=$(median < "$work/times.selsort")
    t_sort=$(median < "$work/times.sort")
    awk -v p="$pattern" -v n="$n" -v a="$t_sort" -v b="$t_selsort" 'BEGIN {
        printf "| %-14s | %7d | %9.1f | %12.1f | %13.3gx |\n", p, n, a / 1000, b / 1000, a / b
    }'
done
