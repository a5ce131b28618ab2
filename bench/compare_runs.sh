#!/usr/bin/env bash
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
#              extremes sawtooth organ (default: random at 1000, 10000,
#              50000 and 100000, and every other pattern at 50000)
set -euo pipefail

build=${1:-build/release}
runs=${2:-7}
shift $(($# < 2 ? $# : 2))
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
    cases=(random:1000 random:10000 random:50000 random:100000 sorted:50000
           reversed:50000 equal:50000 few:50000 extremes:50000 sawtooth:50000
           organ:50000)
fi

programs=("$(realpath "$build/bench/selsort_textbook")"
          "$(realpath "$build/bench/selsort_single_pass")"
          "$(realpath "$build/selsort")")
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
            else if (pattern == "sawtooth") v = i % 1000
            else if (pattern == "organ") v = i < n - 1 - i ? i : n - 1 - i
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

# Runs program number P once in the work directory, appending its wall time
# in microseconds to times.P. EPOCHREALTIME costs no process of its own, so
# the time is the program's start-up and run alone.
time_run() {
    local p=$1 start end
    start=${EPOCHREALTIME/./}
    if ! "${programs[$p]}" < /dev/null > "$work/out.$p"; then
        echo "${programs[$p]} failed on $pattern at n=$n" >&2
        exit 1
    fi
    end=${EPOCHREALTIME/./}
    echo $((end - start)) >> "$work/times.$p"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

printf '| %-8s | %7s | %13s | %16s | %12s | %13s | %16s |\n' pattern n \
    "textbook (ms)" "single pass (ms)" "selsort (ms)" "vs textbook" "vs single pass"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' ---------- --------: --------------: \
    -----------------: -------------: --------------: -----------------:
for c in "${cases[@]}"; do
    pattern=${c%%:*}
    n=${c##*:}
    make_input "$pattern" "$n"
    rm -f "$work"/times.*
    for ((r = 0; r < runs; r++)); do
        for p in 0 1 2; do
            time_run "$p"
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
        printf "| %-8s | %7d | %13.1f | %16.1f | %12.1f | %12.1fx | %15.1fx |\n",
            p, n, a / 1000, b / 1000, c / 1000, a / c, b / c
    }'
done
