#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times whole runs of selsort against its driver with std::sort and with each
# of the fastest sorts built (pdqsort, ips4o, Highway's vqsort: see
# SELSORT_CONTENDERS in bench/CMakeLists.txt), on the same input.txt,
# alternating them, and checks their listings against selsort's. The
# contenders not built are left out, and the table's columns say which ran.
#
# Usage: bench/compare_contenders.sh [--medians FILE] [--neighbour THREADS]
#                                    [BUILD_DIR] [RUNS] [CASE...]
#   --medians  also append every median to FILE (see whole_run_lib.sh)
#   --neighbour THREADS
#              time beside selsort_memory_load copying on THREADS threads, on
#              the last THREADS of the cores given with taskset -c (see
#              whole_run_lib.sh)
#   BUILD_DIR  a build with bench/ (default: build/release)
#   RUNS       runs of each program per case; the median is reported (default: 5)
#   CASE       PATTERN:N, PATTERN as for compare_runs.sh (default: random at
#              1000000, 4000000 and 10000000)
set -euo pipefail
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/whole_run_lib.sh"

default_cases=(random:1000000 random:4000000 random:10000000)
read_arguments 5 "$@"
contenders=(std_sort)
for name in pdqsort ips4o vqsort; do
    [ ! -x "$build/bench/selsort_$name" ] || contenders+=("$name")
done
contenders+=(selsort)
locate_programs "$build" "${contenders[@]}"
enter_work_dir
compare_contenders contenders "${contenders[@]}"
