#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole runs of selsort's no-sort driver (reading and listing only) against
# selsort_copy, which copies input.txt's bytes out twice with plain system
# calls: the floor under any listing. Random values, one a line; standard
# output to a file and to /dev/null; the programs alternate, and each figure
# is a median. The no-sort driver's listing is checked in every run.
#
# Usage: bench/compare_copy.sh [--medians FILE] [--neighbour THREADS]
#                              [BUILD_DIR] [RUNS] [N] [NO_SORT...]
#   --medians  also append every median to FILE (see whole_run_lib.sh)
#   --neighbour THREADS
#              time beside selsort_memory_load copying on THREADS threads, on
#              the last THREADS of the cores given with taskset -c (see
#              whole_run_lib.sh)
#   BUILD_DIR  a release build (default: build/release)
#   RUNS       runs of each program and output (default: 21)
#   N          values (default: 1000000)
#   NO_SORT    other no-sort drivers timed beside, such as another build's
#              bench/selsort_no_sort, each as a ratio to the copy too
# Medians are recorded as: copy OUTPUT N PROGRAM MICROSECONDS.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source "$root/bench/whole_run_lib.sh"

take_options "$@"
set -- "${arguments[@]}"
build=${1:-build/release}
runs=${2:-21}
n=${3:-1000000}
shift $(($# < 3 ? $# : 3))
programs=("$(realpath "$build/bench/selsort_no_sort")" "$(realpath "$build/bench/selsort_copy")")
labels=("no sort" "copy")
others=()
for other in "$@"; do
    programs+=("$(realpath "$other")")
    others+=("$other")
    labels+=("no sort ${#others[@]}")
done
for program in "${programs[@]}"; do
    [ -x "$program" ] || { echo "$program: not built" >&2; exit 1; }
done

enter_work_dir
make_input random "$n" "$work"
expected=$(tr '\n' ' ' < "$work/values")

head="| output to |" rule="|---|"
for label in "${labels[@]}"; do
    head+=" $label (ms) |"
    rule+="---:|"
done
for ((i = 0; i < ${#labels[@]}; i++)); do
    [ "$i" -eq 1 ] && continue
    head+=" ${labels[i]} / copy |"
    rule+="---:|"
done
printf '%s\n%s\n' "$head" "$rule"

for output in file /dev/null; do
    rm -f "$work"/times.*
    for ((r = 0; r < runs; r++)); do
        for ((j = 0; j < ${#programs[@]}; j++)); do
            i=$(((j + r) % ${#programs[@]}))
            target=$work/out.$i
            [ "$output" = file ] || target=/dev/null
            timed "$work/times.$i" "${programs[i]}" < /dev/null > "$target"
            if [ "$output" = file ] && [ "$i" -ne 1 ] &&
                [ "$(sed -n 2p "$target")" != "$expected" ]; then
                echo "${labels[i]}: its listing differs from the input" >&2
                exit 1
            fi
        done
    done
    times=()
    for ((i = 0; i < ${#programs[@]}; i++)); do
        times+=("$(median < "$work/times.$i")")
        record_median copy "${output#/dev/}" "$n" "${labels[i]// /_}" "${times[-1]}"
    done
    row="| $output |"
    row+=$(awk -v t="${times[*]}" 'BEGIN {
        k = split(t, v, " ")
        for (i = 1; i <= k; i++) printf " %.1f |", v[i] / 1000
        for (i = 1; i <= k; i++) if (i != 2) printf " %.2f |", v[i] / v[2]
    }')
    echo "$row"
done
for ((i = 0; i < ${#others[@]}; i++)); do
    printf '\nno sort %d: %s\n' $((i + 1)) "${others[i]}"
done
