#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures everything in one sitting on one build, and writes the results as
# performance.md with its charts (SVG): every pattern against random, whole
# runs against the textbook program, the single-pass sort, the std::sort
# program, the no-sort floor and sort -n, on a quiet machine and beside a
# memory-heavy neighbour, reading and listing against the program that only
# copies the bytes and each run parser and formatter in process, the sort
# alone in process (its time over n(n+1)/2 against n, time per pass of each
# group size, each phase of a group against the floor of any read, the sizes
# around each switch, the worst inputs known and what the groups did on
# them), the fastest sorts whole and alone, rows sorted by key through the
# library against std::sort and std::stable_sort, a callback's cost, peak
# memory and the sort's stack. Contenders alternate and medians are
# reported; every section gives the command that measures it alone. The
# document and every chart are stamped with the commit, the compiler, the
# CPU and the date; a tree whose tracked files differ from its commit is
# stamped -dirty, and may not write into doc/.
#
# Usage: bench/report.sh [--quick] [--out DIR] [BUILD_DIR]
#   --quick    small sizes and one run each, to check that the report works
#              end to end (about 15 seconds); its figures mean nothing, and
#              the document and every chart say so
#   --out DIR  where performance.md and the charts go (default: doc, or with
#              --quick a new scratch folder, which is named at the end)
#   BUILD_DIR  a release build (default: build/release); configured with the
#              release preset when missing, and built in any case
# A full run takes about half an hour; the report's last line says how long
# its own run took, and its machine's section how many cores it was given.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source bench/whole_run_lib.sh

quick=
out=
while [ $# -gt 0 ]; do
    case $1 in
        --quick) quick=1; shift ;;
        --out)
            [ $# -ge 2 ] || { echo "--out needs a directory" >&2; exit 1; }
            out=$2; shift 2 ;;
        -*) echo "unknown option $1; usage: bench/report.sh [--quick] [--out DIR] [BUILD_DIR]" >&2
            exit 1 ;;
        *) break ;;
    esac
done
build=${1:-build/release}
tool=(python3 bench/report_tool.py)
if [ -z "$out" ]; then
    if [ -n "$quick" ]; then
        out=$(mktemp -d "${TMPDIR:-/tmp}/selsort-report.XXXXXX")
    else
        out=doc
    fi
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" --preset release
fi
cmake --build "$build" -j "$(nproc)"
bench_program=$build/bench/selection_sort_bench
# Half an hour of measuring should not end with a section left out: the
# stack is measured by a program built with the tests.
if [ -z "$quick" ] && [ ! -x "$build/tests/selsort_stack_use" ]; then
    echo "$build has no tests/selsort_stack_use, which the stack section runs;" \
        "configure it with -DSELSORT_TESTS=ON, or give --quick" >&2
    exit 1
fi

# The sizes and run counts of each section; --quick keeps every section but
# makes it tiny.
if [ -n "$quick" ]; then
    pattern_args=(1 2000 5000)
    runs_args=(1 random:1000 random:3000 periodic_jumps:3000)
    runs_large_args=()
    sort_args=(1 random:20000 desc_runs:20000)
    sort_large_args=(1 random:50000)
    sort_huge_args=()
    neighbour_args=(--neighbour 1 1 random:20000)
    neighbour_large_args=()
    bench_common=(--benchmark_min_time=0.01)
    section_min_time=()
    curve_filter='_curve/n:(100|300|1000|2000)$'
    group_filter='^group/[a-z0-9]+/(random|periodic_jumps)/k:(64|1024)/length:(144|2064)/'
    phase_filter='^phases/[a-z0-9]+/(random|periodic_jumps)/k:(64|1024)/length:(144|2064)/'
    switch_filter='^(fast|single_pass)_switch/(random|periodic_jumps)/'
    memory_sizes=(0 10000)
    copy_args=(1 20000)
    io_filter='_run/.*/n:1000/'
    worst_filter='^fast_worst/.*/n:100000$'
    contender_runs_args=(1 random:20000)
    contender_runs_large_args=()
    contender_filter='/n:10000/'
    records_args=(1 16:2000 256:2000)
    records_large_args=()
    callback_args=(1 20000)
else
    pattern_args=(21 50000 100000)
    runs_args=(11 random:10000 random:50000 few_desc:50000 desc_runs:50000
               periodic_jumps:50000 long_clusters:50000 sample_blind:50000)
    runs_large_args=(5 random:100000 periodic_jumps:100000 sample_blind:100000)
    sort_args=(7 random:1000000 desc_runs:1000000 periodic_jumps:1000000
               long_clusters:1000000 sample_blind:1000000)
    sort_large_args=(3 random:4000000 desc_runs:4000000 periodic_jumps:4000000)
    sort_huge_args=(3 random:10000000)
    # The neighbour takes two of the cores the report is given, and leaves
    # the others to the programs timed.
    neighbour_args=(--neighbour 2 7 random:1000000)
    neighbour_large_args=(--neighbour 2 3 random:4000000 random:10000000)
    bench_common=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true)
    section_min_time=(--benchmark_min_time=0.1)
    curve_filter=_curve/
    group_filter=^group/
    # Random input, and the patterns whose guesses go wrong.
    phase_filter='^phases/[a-z0-9]+/(random|periodic_jumps|long_clusters|sample_blind|few_desc)/'
    switch_filter=_switch
    memory_sizes=(0 100000 1000000)
    copy_args=(21 1000000)
    io_filter=_run/
    worst_filter=^fast_worst/
    contender_runs_args=(11 random:10000 random:100000)
    contender_runs_large_args=(5 random:1000000 random:4000000 random:10000000)
    contender_filter=^contenders/
    records_args=(7 16:10000 64:10000 256:10000 1024:10000 16:100000 64:100000 256:100000
                  1024:100000)
    records_large_args=(3 16:1000000 64:1000000 256:1000000 1024:1000000)
    callback_args=(21 1000000)
fi

# What every figure is stamped with: the commit measured, and -dirty when
# tracked files differ from it, since then no commit holds what was
# measured. Such a report may not replace the one in doc/.
commit=unknown
if git rev-parse --git-dir > /dev/null 2>&1; then
    commit=$(git rev-parse --short HEAD)
    [ -z "$(git status --porcelain --untracked-files=no)" ] || commit+=-dirty
fi
if [[ $commit == *-dirty ]] && [ "$(realpath -m "$out")" = "$(realpath doc)" ]; then
    echo "bench/report.sh: tracked files differ from $(git rev-parse --short HEAD), so no" \
        "commit holds what would be measured; commit them first, or give --out DIR" >&2
    exit 1
fi
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
compiler_version=$("$compiler" --version | head -n 1)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
cpu_family=$(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
cpu_model=$(sed -n 's/^model[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
when=$(date -u '+%Y-%m-%d %H:%M UTC')
stamp="selsort $commit, $compiler_version, $cpu, $when"
# Every chart of a quick report says so in its title and its stamp.
quick_mark=
if [ -n "$quick" ]; then
    quick_mark=" (quick: figures mean nothing)"
    stamp="--quick, figures mean nothing: $stamp"
fi

# Everything is written in a scratch folder and moved to --out at the end, so
# that a run that fails leaves the last report as it was.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
medians=$scratch/medians
doc=$scratch/performance.md
: > "$medians"
started=$SECONDS

progress() { printf '\n==> %s (%d s in)\n' "$*" $((SECONDS - started)) >&2; }
# Appends lines to the document, after a blank line if a command was the last.
say() {
    if [ -n "$command_last" ]; then
        echo >> "$doc"
        command_last=
    fi
    printf '%s\n' "$@" >> "$doc"
}
command_last=
# The command of a section, as the reader would type it; the commands of one
# section go in one block.
say_command() {
    local word words=() prefix value
    for word in "$@"; do
        prefix='' value=$word
        if [[ $word =~ ^(--[a-z_]+=)(.*)$ ]]; then
            prefix=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]}
        fi
        [[ $value =~ ^[A-Za-z0-9_./:=,+-]*$ ]] || value="'${value//\'/\'\\\'\'}'"
        words+=("$prefix$value")
    done
    [ -n "$command_last" ] || say ''
    echo "    ${words[*]}" >> "$doc"
    command_last=1
}
# Runs a whole-run comparison script with its arguments, recording its
# medians, and appends its table without the header to TABLE_FILE, or with
# it when the file is still empty; what it says on standard error is passed
# on, and its neighbour's line, if any, kept in $scratch/neighbours. Options
# (--neighbour THREADS) may lead the arguments. With no arguments, a section
# that --quick leaves out, does nothing.
run_comparison() {
    local table_file=$1 script=$2 options=()
    shift 2
    while [[ ${1:-} == --* ]]; do
        options+=("$1" "$2")
        shift 2
    done
    [ $# -gt 0 ] || return 0
    say_command "$script" "${options[@]}" "$build" "$@"
    if ! "$script" --medians "$medians" "${options[@]}" "$build" "$@" > "$scratch/table" \
        2> "$scratch/said"; then
        cat "$scratch/said" >&2
        return 1
    fi
    cat "$scratch/said" >&2
    grep '^neighbour: ' "$scratch/said" >> "$scratch/neighbours" || true
    if [ -s "$table_file" ]; then
        tail -n +3 "$scratch/table" >> "$table_file"
    else
        cat "$scratch/table" > "$table_file"
    fi
}
# Runs benchmark PROGRAM with FILTER and the section's options, its JSON
# into FILE.
run_bench_of() {
    local program=$1 json=$2 filter=$3
    shift 3
    say_command "$program" "--benchmark_filter=$filter" "${bench_common[@]}" "$@"
    if ! "$program" "--benchmark_filter=$filter" "${bench_common[@]}" "$@" \
        --benchmark_out="$json" --benchmark_out_format=json > "$scratch/bench.log" 2>&1; then
        cat "$scratch/bench.log" >&2
        return 1
    fi
}
# The same with selection_sort_bench.
run_bench() { run_bench_of "$bench_program" "$@"; }
chart_lines() { "${tool[@]}" lines "$1" "$2" "$3$quick_mark" "$4" "$5" "$stamp"; }

say "# Performance" '' \
    "Every figure here comes from one run of \`bench/report.sh\` on one build, measured" \
    "side by side: the contenders of each table alternate, and each figure is a median." \
    "" \
    "- commit: $commit" \
    "- compiler: $compiler_version ($build_type build, \`$build\`)" \
    "- CPU: $cpu (family $cpu_family, model $cpu_model), $(nproc) of its $(nproc --all) cores given to the report" \
    "- date: $when"
if [ -n "$quick" ]; then
    say "" "This report was made with \`--quick\`: tiny sizes and one run each, to check" \
        "that the report works. Its figures mean nothing."
fi
say '' '@SUMMARY@' ''

progress "every pattern against random"
say '## Every pattern against random' '' \
    "Whole runs of selsort on every input pattern (see \`bench/whole_run_lib.sh\`), the" \
    "patterns alternating, each median over random input's at the same size:"
: > "$scratch/patterns"
run_comparison "$scratch/patterns" bench/compare_patterns.sh "${pattern_args[@]}"
say "$(cat "$scratch/patterns")" '' '![Each pattern against random](pattern_ratios.svg)' ''
"${tool[@]}" pattern-ratios "$medians" "$scratch/pattern_ratios.tsv"
"${tool[@]}" bars "$scratch/pattern_ratios.tsv" "$scratch/pattern_ratios.svg" \
    "Whole runs of selsort, each pattern's median time over random input's$quick_mark" \
    "time over random input's at the same n" "$stamp"

progress "whole runs against the other programs"
say '## Whole runs against other programs' '' \
    "The textbook program (formatted \`>>\` and \`<<\`, the plain loop, \`-O2\`), selsort" \
    "with the single-pass sort, selsort's driver with \`std::sort\` (\`-O2\`), the same" \
    "driver with no sort (reading and listing only: the floor under any sort), and" \
    "selsort, on the same \`input.txt\`; each listing is checked against selsort's in" \
    "every run. The two O(n²) programs run only up to 100,000 elements. Milliseconds," \
    "and each program's median over selsort's:"
: > "$scratch/runs"
run_comparison "$scratch/runs" bench/compare_runs.sh "${runs_args[@]}"
run_comparison "$scratch/runs" bench/compare_runs.sh "${runs_large_args[@]}"
say "$(cat "$scratch/runs")" ''

progress "whole runs against sort -n"
say '## Whole runs against sort -n' '' \
    "GNU \`sort -n --parallel=1\` in the C locale on the same numbers, one a line, with" \
    "the \`std::sort\` program and the no-sort floor beside it; selsort's sorted line is" \
    "checked against sort's output in every run:"
: > "$scratch/sort"
run_comparison "$scratch/sort" bench/compare_sort.sh "${sort_args[@]}"
run_comparison "$scratch/sort" bench/compare_sort.sh "${sort_large_args[@]}"
run_comparison "$scratch/sort" bench/compare_sort.sh "${sort_huge_args[@]}"
say "$(cat "$scratch/sort")" '' \
    "Random input's medians from both tables, against n:" '' \
    '![Whole-run time against n](whole_runs.svg)' ''
"${tool[@]}" whole-points "$medians" "$scratch/whole_runs.tsv"
chart_lines "$scratch/whole_runs.tsv" "$scratch/whole_runs.svg" \
    "Whole runs on random signed 32-bit integers, median wall time" \
    "n (elements)" "milliseconds"

progress "against the fastest sorts"
say '## Against the fastest sorts' '' \
    "selsort's driver with each of the fastest sorts a distribution offers, built as" \
    "a program that calls it would be (\`-O2\`): pdqsort (Boost's, branchless)," \
    "ips4o (one thread) and Highway's vqsort, with \`std::sort\` beside them; those" \
    "not found at configure time (\`SELSORT_CONTENDERS\`) are left out. Whole runs," \
    "each listing checked against selsort's, in milliseconds, and each program's" \
    "median over selsort's:"
: > "$scratch/contenders"
run_comparison "$scratch/contenders" bench/compare_contenders.sh "${contender_runs_args[@]}"
run_comparison "$scratch/contenders" bench/compare_contenders.sh "${contender_runs_large_args[@]}"
say "$(cat "$scratch/contenders")" ''
versions=$(dpkg-query -W -f='${Package} ${Version}, ' libboost-dev libips4o-dev libhwy-dev \
    2> /dev/null || true)
[ -z "$versions" ] || say "Their packages: ${versions%, }." ''
contenders_program=$build/bench/contenders_bench
if [ -x "$contenders_program" ]; then
    say "The sorts alone, in process (\`bench/contenders_bench.cpp\`), on the same uniform" \
        "random arrays, the copy of the input left out; milliseconds, and each over" \
        "selsort's:"
    run_bench_of "$contenders_program" "$scratch/contenders.json" "$contender_filter"
    say "$("${tool[@]}" contenders "$scratch/contenders.json")" ''
fi

progress "whole runs with a memory-heavy neighbour"
say '## Whole runs with a memory-heavy neighbour' '' \
    "The comparison with \`sort -n\` on random input again, beside other work that" \
    "competes for memory bandwidth, as it does on a shared machine:" \
    "\`selsort_memory_load\` (\`bench/memory_load.cpp\`) copies between the halves of a" \
    "large buffer on each of its threads, from before the first timed run to after the" \
    "last, on cores of its own: the last of those the report is given, the programs" \
    "timed keeping the others (see \`start_neighbour\` in \`bench/whole_run_lib.sh\`)." \
    "Milliseconds, and each program's median over selsort's:"
# The neighbour's threads, as the first section's options give them.
neighbour_threads=${neighbour_args[1]}
if [ "$(nproc)" -gt "$neighbour_threads" ]; then
    : > "$scratch/neighbour_table"
    : > "$scratch/neighbours"
    run_comparison "$scratch/neighbour_table" bench/compare_sort.sh "${neighbour_args[@]}"
    run_comparison "$scratch/neighbour_table" bench/compare_sort.sh "${neighbour_large_args[@]}"
    say "$(cat "$scratch/neighbour_table")" '' "Where the neighbour ran, and what it copied:" ''
    while IFS= read -r line; do say "- ${line#neighbour: }"; done < "$scratch/neighbours"
else
    say '' "Not measured: the report was given $(count_of "$(nproc)" core), and the" \
        "neighbour's $(count_of "$neighbour_threads" thread) would leave none to the" \
        "programs timed."
fi
say ''

progress "reading and listing"
say '## Reading and listing' '' \
    "Whole runs of the no-sort driver (reading and listing only) against \`selsort_copy\`," \
    "which copies \`input.txt\`'s bytes out twice through one 64 KiB buffer with plain" \
    "system calls: the same bytes in and out with no parsing and no formatting, the floor" \
    "under any listing. Random values, one a line, standard output to a file and to" \
    "/dev/null; milliseconds, and the driver's median over the copy's:"
say_command bench/compare_copy.sh "$build" "${copy_args[@]}"
say "$(bench/compare_copy.sh --medians "$medians" "$build" "${copy_args[@]}")" ''
io_program=$build/bench/io_bench
if [ -x "$io_program" ]; then
    say "In process, every run parser and formatter the CPU runs, through a string" \
        "stream and a discarding stream buffer (\`bench/io_bench.cpp\`), in nanoseconds a" \
        "value:"
    say_command "$io_program" "--benchmark_filter=$io_filter" "${bench_common[@]}"
    if ! "$io_program" "--benchmark_filter=$io_filter" "${bench_common[@]}" \
        --benchmark_out="$scratch/io.json" --benchmark_out_format=json > "$scratch/bench.log" 2>&1; then
        cat "$scratch/bench.log" >&2
        exit 1
    fi
    say "$("${tool[@]}" io "$scratch/io.json")" ''
fi

if [ -x "$bench_program" ]; then
    progress "the sort alone: time over n(n+1)/2"
    largest_group=$("$bench_program" --max_group_passes | LC_ALL=C sed ':a; s/\B[0-9]\{3\}\>/,&/; ta')
    say '## The sort alone: time over n(n+1)/2' '' \
        "In process, from Google Benchmark, on random input: the time of a sort over" \
        "n(n+1)/2, the element reads of the textbook loop's passes, in picoseconds. This" \
        "is a scale for comparing the three sorts, not the time of a comparison: selsort" \
        "reads the remaining elements once for each group of up to $largest_group passes, about" \
        "n²/(2k) element reads for groups of k passes, and the single-pass sort reads" \
        "them once a pass with vector minima:"
    run_bench "$scratch/curve.json" "$curve_filter"
    say "$("${tool[@]}" curve "$scratch/curve.json" "$scratch/per_comparison.tsv")" '' \
        '![Time over n(n+1)/2 against n](per_comparison.svg)' ''
    chart_lines "$scratch/per_comparison.tsv" "$scratch/per_comparison.svg" \
        "Selection sort of random signed 32-bit integers, time over n(n+1)/2" \
        "n (elements)" "picoseconds, the sort's time over n(n+1)/2"

    progress "the sort alone: time per pass of each group size"
    say '## The sort alone: time per pass of each group size' '' \
        "Each kernel the CPU runs, at each group size k the sort gives it, from the" \
        "shortest suffix the sort gives that size and at a longer one: twelve" \
        "consecutive groups, each its read of the suffix, its passes and its exchanges," \
        "with the guess carried from group to group as the sort carries it (suffixes of" \
        "the length given to 11k more). Nanoseconds per pass, the groups' time over" \
        "their passes:"
    run_bench "$scratch/groups.json" "$group_filter" "${section_min_time[@]}"
    say "$("${tool[@]}" groups "$scratch/groups.json")" ''

    progress "the sort alone: each phase of a group"
    say '## The sort alone: each phase of a group' '' \
        "The same twelve groups, each phase timed alone as the kernel runs it" \
        "(\`bench/group_phases-inl.h\`), on random input and on the patterns whose guesses" \
        "go wrong; nanoseconds per pass, each phase's time over the groups' passes. The" \
        "suffix is the shortest of the twelve, the others up to 11k longer. Floor: the" \
        "plain block-minimum reduction of the same far region, the least any read of it" \
        "costs. Blocks: the read with nothing to collect, block minima and the" \
        "superblocks' bookkeeping alone. Read: the read with the guessed bound, block" \
        "minima, bookkeeping and the collect. Exact as taken: the exact path in the" \
        "groups whose guess was wrong (how many, in brackets); exact forced: the same" \
        "path in every group, what a wrong guess would cost everywhere. Fill: the slots" \
        "filled and the placeable ones listed; sort: their radix sort; passes: the" \
        "passes themselves. Total: read, exact as taken, fill, sort and passes, the" \
        "groups' own time. The phases run one after another on the same suffix, so each" \
        "read after the floor finds it as warm as the cache keeps it:"
    run_bench "$scratch/phases.json" "$phase_filter" "${section_min_time[@]}"
    say "$("${tool[@]}" phases "$scratch/phases.json")" ''

    progress "the sort alone: around the switches"
    say '## The sort alone: around the switches' '' \
        "Each side of the lengths from which the sort serves groups of passes and" \
        "changes their size (\`src/pass_group/group.h\`), on every pattern: selsort's time on" \
        "random input, its slowest pattern's over random's, and the single-pass sort's" \
        "time over selsort's, lowest, median and highest over the patterns (at the switch" \
        "to the largest groups, selsort alone):"
    run_bench "$scratch/switch.json" "$switch_filter" "${section_min_time[@]}"
    say "$("${tool[@]}" switch "$scratch/switch.json")" ''

    progress "the sort alone: the worst inputs"
    say '## The sort alone: the worst inputs' '' \
        "The inputs that cost the sort most beside random values: values spaced as" \
        "measured quantities often are (\`geometric\`, \`powers_of_two\`," \
        "\`noisy_powers\`, \`log_normal\`) and those that" \
        "\`bench/worst_input_search.cpp\` found (\`found_*\`), each sort's median" \
        "over random's at the same n:"
    run_bench "$scratch/worst.json" "$worst_filter"
    say "$("${tool[@]}" worst "$scratch/worst.json")" ''
    # The counters need a build of their own: the program's has none.
    counters_build=$build-counters
    say "What the groups' reads did, a sort at a time, from a build with" \
        "\`-DSELSORT_GROUP_COUNTERS=ON\` (\`$counters_build\`): groups whose guess held" \
        "or had too few below it or went over the read's budget, the list's cuts, the" \
        "exact path's two ways, and per pass the candidates the read took and the" \
        "elements the read and the exact path looked at:"
    say_command cmake -S . -B "$counters_build" -DCMAKE_BUILD_TYPE=Release -DSELSORT_GROUP_COUNTERS=ON
    say_command "$counters_build/bench/selection_sort_bench" "--benchmark_filter=$worst_filter"
    cmake -S . -B "$counters_build" -DCMAKE_BUILD_TYPE=Release -DSELSORT_GROUP_COUNTERS=ON \
        -DCMAKE_CXX_COMPILER="$compiler" > "$scratch/counters.log"
    cmake --build "$counters_build" -j "$(nproc)" --target selection_sort_bench >> "$scratch/counters.log"
    if ! "$counters_build/bench/selection_sort_bench" "--benchmark_filter=$worst_filter" \
        --benchmark_out="$scratch/counters.json" --benchmark_out_format=json \
        > "$scratch/bench.log" 2>&1; then
        cat "$scratch/bench.log" >&2
        exit 1
    fi
    say "$("${tool[@]}" counters "$scratch/counters.json")" ''
else
    say '## The sort alone' '' \
        "Not measured: \`$bench_program\` is not built (Google Benchmark not found;" \
        "Debian: apt-get install libbenchmark-dev)." ''
fi

progress "records sorted by key"
library_program=$build/bench/library_bench
say '## Records sorted by key' '' \
    "The library as a user links it (\`bench/library_bench.cpp\`): rows of 16 to 1,024" \
    "bytes with a random int32 key first, sorted in place by" \
    "\`selsort::selection_sort_by_key\` (the keys copied out beside the rows first, which" \
    "is timed), by \`std::sort\` and by \`std::stable_sort\` on the key, alternating;" \
    "milliseconds, each contender's median, selsort's over the others', and the" \
    "megabytes of rows each writes (counted in a run of its own): selsort writes two" \
    "rows an exchange, at most n - 1 exchanges, the others n log n rows or more:"
say_command "$library_program" records "${records_args[@]}"
"$library_program" records "${records_args[@]}" > "$scratch/records"
if [ ${#records_large_args[@]} -gt 0 ]; then
    say_command "$library_program" records "${records_large_args[@]}"
    "$library_program" records "${records_large_args[@]}" | tail -n +3 >> "$scratch/records"
fi
say "$(cat "$scratch/records")" '' \
    "![selsort's time over the other sorts' on rows](records.svg)" '' \
    "A callback that does nothing, against the sort with none, on random int32s:"
awk -F '|' 'NR > 2 {
        gsub(/ /, "")
        print $2 " B, n = " $3 "\tover std::sort\t" $7
        print $2 " B, n = " $3 "\tover std::stable_sort\t" $8
    }' "$scratch/records" > "$scratch/records.tsv"
"${tool[@]}" bars "$scratch/records.tsv" "$scratch/records.svg" \
    "Rows sorted by an int32 key: selsort's median time over each std:: sort's$quick_mark" \
    "selsort's time over the other sort's on the same rows" "$stamp"
say_command "$library_program" callback "${callback_args[@]}"
say "$("$library_program" callback "${callback_args[@]}")" ''

progress "peak memory"
say '## Peak memory' '' \
    "Peak resident set of one whole run on random input (the program's VmHWM, in KiB," \
    "read once it has written its listing) with \`bench/report_tool.py peak-rss DIR" \
    "PROGRAM\`, and the array's own size:" ''
memory_programs=("$build/selsort" "$build/bench/selsort_std_sort" "$build/bench/selsort_no_sort")
say "| n | array (KiB) | selsort (KiB) | std::sort program (KiB) | no sort (KiB) |" \
    "|---:|---:|---:|---:|---:|"
for n in "${memory_sizes[@]}"; do
    mkdir -p "$scratch/memory"
    make_input random "$n" "$scratch/memory"
    row="| $n | $((n * 4 / 1024)) |"
    for program in "${memory_programs[@]}"; do
        row+=" $("${tool[@]}" peak-rss "$scratch/memory" "$(realpath "$program")") |"
    done
    say "$row"
done
say ''

progress "stack"
say '## Stack' '' \
    "The stack one sort takes, painted: a thread's stack is filled with a pattern" \
    "below the call, and the lowest byte the sort changed marks the deepest it went," \
    "in bytes below the caller's frame, the most of four starting alignments. Each" \
    "kernel the CPU runs, through \`selection_sort_with\`, and \`selection_sort\` as" \
    "the program calls it, with the kernel it chooses; on random values, and on" \
    "clusters of near-equal values with far jumps, whose guesses fail and which take" \
    "the deepest chain of calls: the largest groups' kernel, its exact path, a cut of" \
    "its list and the count within the cut. The smallest thread that sorts the" \
    "deepest input shows what a thread needs beyond the sort's own use: the C" \
    "library keeps the thread's descriptor and its thread-local storage on its stack" \
    "(tests/stack_use.cpp, built with the tests):"
stack_program=$build/tests/selsort_stack_use
if [ -x "$stack_program" ]; then
    say_command "$stack_program"
    say "$("$stack_program")"
else
    say '' "Not measured: \`$stack_program\` is built with the tests, and GoogleTest was" \
        "not found (Debian: apt-get install libgtest-dev)."
fi
constants=$(grep -rhoE 'constexpr [a-z_:]+ [a-z_]*stack_bytes[a-z_]* *=[^;]+' include src 2> /dev/null || true)
if [ -n "$constants" ]; then
    say '' "The stack the sources state, which the stack test holds to the deepest use" \
        "(\`grep -r 'constexpr .*stack_bytes' include src\`):" ''
    while IFS= read -r line; do say "    $line"; done <<< "$constants"
fi
say ''

took=$((SECONDS - started))
say "The whole report took $((took / 60)) min $((took % 60)) s to measure."
summary=$("${tool[@]}" summary "$medians")
{
    printf '## Summary\n\n%s\n' "$summary"
} > "$scratch/summary.md"
awk -v file="$scratch/summary.md" '$0 == "@SUMMARY@" { while ((getline line < file) > 0) print line; next } { print }' \
    "$doc" > "$scratch/performance.final"
mkdir -p "$out"
mv "$scratch/performance.final" "$out/performance.md"
mv "$scratch"/*.svg "$out/"
echo "$summary"
echo "wrote $out/performance.md and $out/{pattern_ratios,whole_runs,per_comparison,records}.svg in $((took / 60)) min $((took % 60)) s"
