# SPDX-License-Identifier: MIT
# Arguments, input files, the whole programs compared, timed runs and medians
# of the whole-run comparisons; sourced.
# shellcheck shell=bash

# The names of the input patterns, as selection_sort_bench sorts them
# (bench/input_patterns.h), and the program that makes their inputs; filled
# by load_input_patterns.
input_patterns=()
make_input_program=

# Fills input_patterns from selsort_make_input in $build (build/release
# unless set), once, before the scripts leave for the work directory.
load_input_patterns() {
    [ ${#input_patterns[@]} -eq 0 ] || return 0
    local program=${build:-build/release}/bench/selsort_make_input
    [ -x "$program" ] || { echo "$program: not built" >&2; return 1; }
    make_input_program=$(realpath "$program")
    mapfile -t input_patterns < <("$make_input_program" --list)
    [ ${#input_patterns[@]} -gt 0 ] || { echo "$program --list: no patterns" >&2; return 1; }
}

# Takes the options every script accepts from its arguments, and leaves the
# rest in the array arguments:
#   --medians FILE  also append every median to FILE, a line each:
#                   TABLE PATTERN N CONTENDER MICROSECONDS
#                   (TABLE+neighbourTHREADS with --neighbour)
#   --neighbour THREADS
#                   time everything beside a memory-heavy neighbour:
#                   selsort_memory_load, copying on THREADS threads from
#                   before the first timed run to after the last (see
#                   start_neighbour for the cores it takes)
# shellcheck disable=SC2034
take_options() {
    medians_file=
    neighbour_threads=
    while [ $# -gt 0 ]; do
        case $1 in
            --medians)
                [ $# -ge 2 ] || { echo "--medians needs a file" >&2; return 1; }
                medians_file=$(realpath "$2")
                shift 2 ;;
            --neighbour)
                [[ ${2:-} =~ ^[1-9][0-9]{0,2}$ ]] || {
                    echo "--neighbour needs a number of threads, 1 to 999" >&2
                    return 1
                }
                neighbour_threads=$2
                shift 2 ;;
            *) break ;;
        esac
    done
    arguments=("$@")
}

# Appends TABLE PATTERN N CONTENDER MICROSECONDS to the --medians file, if
# any; beside a neighbour, TABLE is marked with its threads, so that its
# figures are never taken for a quiet machine's.
record_median() {
    local table=$1
    shift
    [ -z "$neighbour_threads" ] || table+=+neighbour$neighbour_threads
    [ -z "$medians_file" ] || echo "$table $*" >> "$medians_file"
}

# Reads the scripts' arguments, [--medians FILE] [BUILD_DIR] [RUNS] [CASE...],
# into medians_file, build, runs and cases, for the sourcing script; RUNS
# defaults to DEFAULT_RUNS and the cases to the array default_cases.
# Usage: read_arguments DEFAULT_RUNS "$@"
# shellcheck disable=SC2034
read_arguments() {
    local default_runs=$1
    shift
    take_options "$@"
    set -- "${arguments[@]}"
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
    load_input_patterns
    if ! [[ $2 =~ ^[0-9]+$ && " ${input_patterns[*]} " == *" $1 "* ]]; then
        echo "bad case $1:$2: PATTERN:N, PATTERN one of ${input_patterns[*]}" >&2
        return 1
    fi
}

# Makes the work directory, removed on exit, and enters it, so that each
# program finds input.txt where it looks; starts the neighbour, if asked,
# from $build, before anything is timed, and stops it on exit, however the
# script ends.
enter_work_dir() {
    local neighbour_program=
    if [ -n "$neighbour_threads" ]; then
        neighbour_program=$build/bench/selsort_memory_load
        [ -x "$neighbour_program" ] || { echo "$neighbour_program: not built" >&2; return 1; }
        neighbour_program=$(realpath "$neighbour_program")
    fi
    load_input_patterns
    work=$(mktemp -d)
    trap 'stop_neighbour; rm -rf "$work"' EXIT
    cd "$work" || exit
    [ -z "$neighbour_program" ] || start_neighbour "$neighbour_program"
}

# Each thread of the neighbour copies within a buffer of its own of this
# many MiB, some times the largest last-level caches.
neighbour_mib=256
neighbour_pid=
neighbour_where=

# The cores this process may run on, one a line; none where Linux's
# /proc does not say.
allowed_cores() {
    local list part parts
    list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status 2> /dev/null) ||
        return 0
    IFS=, read -ra parts <<< "$list"
    for part in "${parts[@]}"; do
        seq "${part%-*}" "${part#*-}"
    done
}

# Starts PROGRAM, selsort_memory_load, on $neighbour_threads threads, and
# waits until every thread copies. It takes the last $neighbour_threads of
# the cores the script may run on, and the script, with every program it
# times, keeps the others: pin the script with taskset -c to choose them
# (taskset -c 2-5 bench/compare_sort.sh --neighbour 2 times on cores 2 and
# 3, and the neighbour copies on 4 and 5). Where taskset or the list of
# cores is missing, nothing is pinned.
start_neighbour() {
    local program=$1 cores=() timed_cores neighbour_cores pin=()
    mapfile -t cores < <(allowed_cores)
    neighbour_where="not pinned"
    if [ ${#cores[@]} -gt 0 ] && command -v taskset > /dev/null; then
        if [ ${#cores[@]} -le "$neighbour_threads" ]; then
            echo "--neighbour $neighbour_threads: only ${#cores[@]} cores to run on, none left" \
                "for the timed programs beside the neighbour; give more with taskset -c" >&2
            return 1
        fi
        timed_cores=$(IFS=,; echo "${cores[*]:0:${#cores[@]}-neighbour_threads}")
        neighbour_cores=$(IFS=,; echo "${cores[*]: -neighbour_threads}")
        pin=(taskset -c "$neighbour_cores")
        neighbour_where="on $(cores_named "$neighbour_cores") (the timed programs on"
        neighbour_where+=" $(cores_named "$timed_cores"))"
    fi
    "${pin[@]}" "$program" "$neighbour_threads" "$neighbour_mib" 0 > "$work/neighbour.log" &
    neighbour_pid=$!
    # Its first line says that every thread has touched its buffer and copies.
    until [ -s "$work/neighbour.log" ]; do
        if ! kill -0 "$neighbour_pid" 2> /dev/null; then
            neighbour_pid=
            echo "selsort_memory_load did not start" >&2
            return 1
        fi
        sleep 0.05
    done
    [ -z "${timed_cores:-}" ] || taskset -pc "$timed_cores" $$ > /dev/null
}

# Stops the neighbour, if one runs, and says on standard error where it ran
# and how much it copied.
stop_neighbour() {
    [ -n "$neighbour_pid" ] || return 0
    kill -TERM "$neighbour_pid" 2> /dev/null || true
    wait "$neighbour_pid" 2> /dev/null || true
    neighbour_pid=
    echo "neighbour: selsort_memory_load, $(count_of "$neighbour_threads" thread) of" \
        "$neighbour_mib MiB each, $neighbour_where:" \
        "$(sed -n '2s/^selsort_memory_load: [0-9]* threads* //p' "$work/neighbour.log")" >&2
}

# "1 THING" or "N THINGs".
count_of() {
    if [ "$1" -eq 1 ]; then echo "1 $2"; else echo "$1 $2s"; fi
}

# "core 5" or "cores 0-3,6" for the list of cores 0,1,2,3,6, as taskset -c
# takes them.
cores_named() {
    case $1 in
        *,*) echo -n "cores " ;;
        *) echo -n "core " ;;
    esac
    tr , '\n' <<< "$1" | awk '
        function flush() { printf "%s%s", sep, first == last ? first : first "-" last; sep = "," }
        NR == 1 { first = last = $1; next }
        $1 == last + 1 { last = $1; next }
        { flush(); first = last = $1 }
        END { flush(); print "" }'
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
    "$make_input_program" "$pattern" "$n" > "$dir/input.txt"
    tail -n +2 "$dir/input.txt" > "$dir/values"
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

# The contenders of the whole-run comparisons, each run in the work directory
# on the case's input with its output in $work/out.NAME:
#   textbook     a textbook program: >> and << streams, the plain loop, -O2
#   single_pass  selsort with the previous sort, one read of the suffix a pass
#   std_sort     selsort's driver with std::sort, -O2
#   pdqsort, ips4o, vqsort
#                the same with each of the fastest sorts, where built
#   no_sort      selsort's driver with no sort: reading and listing only
#   sort         LC_ALL=C sort -n --parallel=1 on the values, one a line
#   selsort      selsort as built
# The two O(n^2) baselines would take minutes a run past 100,000 elements,
# and are left out of larger cases.
declare -A contender_label=([textbook]="textbook" [single_pass]="single-pass sort"
                            [std_sort]="std::sort" [no_sort]="no sort" [sort]="sort -n"
                            [pdqsort]="pdqsort" [ips4o]="ips4o" [vqsort]="vqsort"
                            [selsort]="selsort")
declare -A contender_most_n=([textbook]=100000 [single_pass]=100000)
declare -A contender_program=()

# Finds the programs of the contenders named in BUILD, before the scripts
# leave for the work directory.
locate_programs() {
    local build=$1 name path
    shift
    for name in "$@"; do
        case $name in
            selsort) path=$build/selsort ;;
            sort) continue ;;
            *) path=$build/bench/selsort_$name ;;
        esac
        [ -x "$path" ] || { echo "$path: not built" >&2; return 1; }
        contender_program[$name]=$(realpath "$path")
    done
}

# Whether contender NAME runs on cases of N elements.
runs_at() {
    local most=${contender_most_n[$1]:-}
    [ -z "$most" ] || [ "$2" -le "$most" ]
}

run_contender() {
    if [ "$1" = sort ]; then
        LC_ALL=C sort -n --parallel=1 "$work/values" > "$work/out.sort"
    else
        "${contender_program[$1]}" < /dev/null > "$work/out.$1"
    fi
}

# Whether contender NAME's output agrees with selsort's listing: the same
# listing, or for no_sort the same first listing, or for sort the same
# sorted values.
output_agrees() {
    case $1 in
        selsort) return 0 ;;
        no_sort) cmp -s <(head -n 2 "$work/out.no_sort") <(head -n 2 "$work/out.selsort") ;;
        sort)
            cmp -s <(sed -n '/^Sorted array:$/ { n; p; q; }' "$work/out.selsort") \
                <(tr '\n' ' ' < "$work/out.sort"; echo) ;;
        *) cmp -s "$work/out.$1" "$work/out.selsort" ;;
    esac
}

# Times whole runs of the CONTENDERs (selsort last) on every case, RUNS
# times, alternating them with each run starting at the next one; checks each
# output against selsort's; and prints a table of the medians with each
# contender's median over selsort's. Medians are recorded as TABLE's.
# Usage: compare_contenders TABLE CONTENDER... (after read_arguments and
# enter_work_dir)
compare_contenders() {
    local table=$1 c name r i present times row
    shift
    local names=("$@")
    local head="| pattern        |       n |" rule="|----------------|--------:|"
    for name in "${names[@]}"; do
        head+=" ${contender_label[$name]} (ms) |"
        rule+="---:|"
    done
    for name in "${names[@]}"; do
        [ "$name" = selsort ] && continue
        head+=" ${contender_label[$name]} / selsort |"
        rule+="---:|"
    done
    printf '%s\n%s\n' "$head" "$rule"
    for c in "${cases[@]}"; do
        start_case "$c"
        present=()
        for name in "${names[@]}"; do
            if runs_at "$name" "$n"; then
                present+=("$name")
            fi
        done
        for ((r = 0; r < runs; r++)); do
            for ((i = 0; i < ${#present[@]}; i++)); do
                name=${present[(i + r) % ${#present[@]}]}
                if ! timed "$work/times.$name" run_contender "$name"; then
                    echo "$name failed on $pattern at n=$n" >&2
                    return 1
                fi
            done
            for name in "${present[@]}"; do
                if ! output_agrees "$name"; then
                    echo "the output of $name differs from selsort's on $pattern at n=$n" >&2
                    return 1
                fi
            done
        done
        times=()
        for name in "${names[@]}"; do
            if [ -f "$work/times.$name" ]; then
                times+=("$(median < "$work/times.$name")")
                record_median "$table" "$pattern" "$n" "$name" "${times[-1]}"
            else
                times+=(-)
            fi
        done
        row=$(printf '| %-14s | %7d |' "$pattern" "$n")
        row+=$(awk -v t="${times[*]}" 'BEGIN {
            k = split(t, v, " ")
            for (i = 1; i <= k; i++) printf v[i] == "-" ? " - |" : " %.1f |", v[i] / 1000
            for (i = 1; i < k; i++) printf v[i] == "-" ? " - |" : " %.2f |", v[i] / v[k]
        }')
        echo "$row"
    done
}
