# SPDX-License-Identifier: MIT
# Arguments, input files, timed runs and medians of the whole-run comparisons; sourced.
# shellcheck shell=bash

# The same names as selection_sort_bench's patterns.
input_patterns=(random sorted reversed equal few extremes sawtooth organ desc_runs
                desc_runs_long jump asc_runs few_desc periodic_jumps long_clusters
                sample_blind)

# Reads the scripts' arguments, [BUILD_DIR] [RUNS] [CASE...], into build,
# runs and cases, for the sourcing script; RUNS defaults to DEFAULT_RUNS and
# the cases to the array default_cases.
# Usage: read_arguments DEFAULT_RUNS "$@"
# shellcheck disable=SC2034
read_arguments() {
    local default_runs=$1
    shift
    build=${1:-build/release}
    runs=${2:-$default_runs}
    shift $(($# < 2 ? $# : 2))
    cases=("$@")
    if [ ${#cases[@]} -eq 0 ]; then
        cases=("${default_cases[@]}")
    fi
    # All at once, before runs that can take minutes.
    local c
    for c in "${cases[@]}"; do
        check_case "${c%%:*}" "${c##*:}"
    done
}

# Whether PATTERN and N make a case, and if not, says why.
check_case() {
    if ! [[ $2 =~ ^[0-9]+$ && " ${input_patterns[*]} " == *" $1 "* ]]; then
        echo "bad case $1:$2: PATTERN:N, PATTERN one of ${input_patterns[*]}" >&2
        return 1
    fi
}

# Makes the work directory, removed on exit, and enters it, so that each
# program finds input.txt where it looks.
enter_work_dir() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work" || exit
}

# Starts case PATTERN:N: sets pattern and n, writes the input into the work
# directory and clears the last case's times.
# shellcheck disable=SC2034
start_case() {
    pattern=${1%%:*}
    n=${1##*:}
    make_input "$pattern" "$n" "$work"
    rm -f "$work"/times.*
}

# Writes DIR/values, N values of PATTERN one a line, and DIR/input.txt, the
# count and then those values.
make_input() {
    local pattern=$1 n=$2 dir=$3
    check_case "$pattern" "$n"
    if [ "$pattern" = sample_blind ]; then
        # periodic_jumps, but the first 8 of every 64 positions hold values
        # near the largest.
        make_input periodic_jumps $((n - n / 8)) "$dir"
        awk -v n="$n" 'BEGIN { srand(777) } {
            while (i % 64 < 8 && i < n) { printf "%.0f\n", 2147483647 - int(rand() * 1000); i++ }
            if (i < n) { print; i++ }
        } END {
            for (; i < n; i++) printf "%.0f\n", 2147483647 - int(rand() * 1000)
        }' "$dir/values" > "$dir/blind"
        mv "$dir/blind" "$dir/values"
        { echo "$n"; cat "$dir/values"; } > "$dir/input.txt"
        return
    fi
    # Steps of runs are 2^20 apart unless there are so many that they would
    # leave int32.
    awk -v n="$n" -v pattern="$pattern" 'BEGIN {
        srand(20261222)
        run = pattern == "desc_runs_long" ? 1024 : 64
        gap = int(4000000000 / (int(n / run) + 1))
        if (gap > 1048576) gap = 1048576
        for (i = 0; i < n; i++) {
            if (pattern == "equal") v = 7
            else if (pattern == "few") v = int(rand() * 4)
            else if (pattern == "few_desc") v = int(rand() * 16)
            else if (pattern == "extremes") v = rand() < 0.5 ? -2147483648 : 2147483647
            else if (pattern == "sawtooth") v = i % 1000
            else if (pattern == "organ") v = i < n - 1 - i ? i : n - 1 - i
            else if (pattern ~ /^desc_runs/) v = 2147483647 - int(i / run) * gap
            else if (pattern == "asc_runs") v = -2147483648 + int(i / run) * gap
            else if (pattern == "jump") {
                # A block of 64 within 100 of a base far from the last one.
                if (i % 64 == 0) base = int(rand() * 4294967096) - 2147483548
                v = base + int(rand() * 201) - 100
            }
            else if (pattern == "periodic_jumps" || pattern == "long_clusters") {
                # Clusters of 1024 (4096) within 10, a far jump before every
                # third (fourth).
                if (i == 0) {
                    size = pattern == "periodic_jumps" ? 1024 : 4096
                    period = pattern == "periodic_jumps" ? 3 : 4
                    clusters = int(n / size) + 1
                    far = int((4000000000 - clusters * 1000) / (int(clusters / period) + 1))
                    base = -2147483648
                } else if (i % size == 0) base += int(i / size) % period == 0 ? far : 1000
                v = base + int(rand() * 10)
            }
            else v = int(rand() * 4294967296) - 2147483648
            printf "%.0f\n", v
        }
    }' > "$dir/values"
    case $pattern in
        sorted) sort -n -o "$dir/values" "$dir/values" ;;
        reversed | few_desc) sort -rn -o "$dir/values" "$dir/values" ;;
        periodic_jumps | long_clusters)
            awk 'BEGIN { srand(54321) } { printf "%.12f\t%s\n", rand(), $0 }' "$dir/values" |
                sort -n -k1,1 | cut -f2 > "$dir/shuffled"
            mv "$dir/shuffled" "$dir/values" ;;
    esac
    { echo "$n"; cat "$dir/values"; } > "$dir/input.txt"
}

# Runs COMMAND once, appending its wall time in microseconds to TIMES, or
# returns its failing status. EPOCHREALTIME costs no process of its own, so
# the time is the command's start-up and run alone.
timed() {
    local times=$1 start end
    shift
    start=${EPOCHREALTIME/[.,]/}
    "$@" || return
    end=${EPOCHREALTIME/[.,]/}
    echo $((end - start)) >> "$times"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
