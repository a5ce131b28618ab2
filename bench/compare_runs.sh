#!/usr/bin/env bash
# Times whole runs of selsort against selsort_textbook, the same program
# with a textbook sorting loop, on the same input.txt, alternating the two,
# and checks that their listings are byte-identical.
#
# Usage: bench/compare_runs.sh [BUILD_DIR] [RUNS] [CASE...]
#   BUILD_DIR  a build with benchmarks enabled (default: build/release)
#   RUNS       runs of each program per case; the median is reported (default: 7)
#   CASE       PATTERN:N, PATTERN one of random sorted reversed equal few
#              extremes (default: random at 10000, 50000, 100000 and every
#              other pattern at 50000)
set -euo pipefail

build=${1:-build/release}
runs=${2:-7}
shift $(($# < 2 ? $# : 2))
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
    cases=(random:10000 random:50000 random:100000 sorted:50000 reversed:50000
           equal:50000 few:50000 extremes:50000)
fi

fast=$(realpath "$build/selsort")
textbook=$(realpath "$build/bench/selsort_textbook")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Writes input.txt for PATTERN and N into the work directory.
make_input() {
    local pattern=$1 n=$2
    awk -v n="$n" -v pattern="$pattern" 'BEGIN {
        srand(20261222)
        for (i = 0; i < n; i++) {
            if (pattern == "equal") v = 7
            else if (pattern == "few") v = int(rand() * 4)
            else if (pattern == "extremes") v = rand() < 0.5 ? -2147483648 : 2147483647
            else v = int(rand() * 4294967296) - 2147483648
            printf "%.0f\n", v
        }
    }' > "$work/values"
    case $pattern in
        sorted) sort -n -o "$work/values" "$work/values" ;;
        reversed) sort -rn -o "$work/values" "$work/values" ;;
    esac
    { echo "$n"; cat "$work/values"; } > "$work/input.txt"
}

# Runs PROGRAM once in the work directory, appending its wall time in
# microseconds to TIMES. EPOCHREALTIME costs no process of its own, so the
# time is the program's start-up and run alone.
time_run() {
    local program=$1 output=$2 times=$3 start end
    start=${EPOCHREALTIME/./}
    if ! "$program" < /dev/null > "$output"; then
        echo "$program failed on $pattern at n=$n" >&2
        exit 1
    fi
    end=${EPOCHREALTIME/./}
    echo $((end - start)) >> "$times"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

printf '| %-8s | %7s | %14s | %14s | %7s |\n' pattern n "textbook (ms)" "selsort (ms)" speed-up
printf '|%s|%s|%s|%s|%s|\n' ---------- --------: ----------------: ----------------: --------:
for c in "${cases[@]}"; do
    pattern=${c%%:*}
    n=${c##*:}
    make_input "$pattern" "$n"
    : > "$work/t_fast"
    : > "$work/t_textbook"
    for ((r = 0; r < runs; r++)); do
        time_run "$textbook" "$work/out_textbook" "$work/t_textbook"
        time_run "$fast" "$work/out_fast" "$work/t_fast"
        if ! cmp -s "$work/out_fast" "$work/out_textbook"; then
            echo "listings differ for $pattern at n=$n" >&2
            exit 1
        fi
    done
    t_textbook=$(median < "$work/t_textbook")
    t_fast=$(median < "$work/t_fast")
    awk -v p="$pattern" -v n="$n" -v s="$t_textbook" -v f="$t_fast" 'BEGIN {
        printf "| %-8s | %7d | %14.1f | %14.1f | %7.1fx |\n", p, n, s / 1000, f / 1000, s / f
    }'
done
