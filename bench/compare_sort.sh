#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times whole runs of selsort against GNU sort on the same numbers, with the
# std::sort program and the no-sort floor (see whole_run_lib.sh) alongside.
#
# Alternates selsort on input.txt with `LC_ALL=C sort -n --parallel=1` on its
# values one a line, and checks that selsort's sorted listing is sort's
# output joined by single spaces, with the listing's trailing space. All
# write to a file; selsort also reads the count and lists the input first.
#
# Usage: bench/compare_sort.sh [--medians FILE] [--neighbour THREADS]
#                              [BUILD_DIR] [RUNS] [CASE...]
#   --medians  also append every median to FILE (see whole_run_lib.sh)
#   --neighbour THREADS
#              time beside selsort_memory_load copying on THREADS threads, on
#              the last THREADS of the cores given with taskset -c (see
#              whole_run_lib.sh)
#   BUILD_DIR  a release build with bench/ (default: build/release)
#   RUNS       runs of each program per case; the median is reported (default: 5)
#   CASE       PATTERN:N, PATTERN as for compare_runs.sh (default: random and
#              desc_runs, each at 1000000 and 4000000)
set -euo pipefail
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/whole_run_lib.sh"

default_cases=(random:1000000 random:4000000 desc_runs:1000000 desc_runs:4000000)
read_arguments 5 "$@"
contenders=(sort std_sort no_sort selsort)
locate_programs "$build" "${contenders[@]}"
enter_work_dir
compare_contenders sort "${contenders[@]}"
