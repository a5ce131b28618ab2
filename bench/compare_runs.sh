#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times whole runs of selsort against the textbook program, the single-pass
# sort, the std::sort program and the no-sort floor (see whole_run_lib.sh) on
# the same input.txt, alternating them, and checks their listings against
# selsort's. The textbook program and the single-pass sort run only on cases
# of up to 100,000 elements.
#
# Usage: bench/compare_runs.sh [--medians FILE] [--neighbour THREADS]
#                              [BUILD_DIR] [RUNS] [CASE...]
#   --medians  also append every median to FILE (see whole_run_lib.sh)
#   --neighbour THREADS
#              time beside selsort_memory_load copying on THREADS threads, on
#              the last THREADS of the cores given with taskset -c (see
#              whole_run_lib.sh)
#   BUILD_DIR  a build with bench/ (default: build/release)
#   RUNS       runs of each program per case; the median is reported (default: 7)
#   CASE       PATTERN:N, PATTERN one of random sorted reversed equal few
#              extremes sawtooth organ desc_runs desc_runs_long jump asc_runs
#              few_desc periodic_jumps long_clusters sample_blind (default:
#              random at 1000, 10000, 50000 and 100000, sorted to organ at
#              50000, desc_runs at 50000 and 100000, and jump at 50000)
set -euo pipefail
# shellcheck source=whole_run_lib.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/whole_run_lib.sh"

default_cases=(random:1000 random:10000 random:50000 random:100000 sorted:50000
               reversed:50000 equal:50000 few:50000 extremes:50000 sawtooth:50000
               organ:50000 desc_runs:50000 desc_runs:100000 jump:50000)
read_arguments 7 "$@"
contenders=(textbook single_pass std_sort no_sort selsort)
locate_programs "$build" "${contenders[@]}"
enter_work_dir
compare_contenders runs "${contenders[@]}"
