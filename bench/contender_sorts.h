// SPDX-License-Identifier: MIT
// The fastest sorts a programmer would take from a distribution, each behind
// the same signature as selection_sort, for the contenders' programs and
// benchmark. Each is declared only when it was found at configure time.
#ifndef SELSORT_BENCH_CONTENDER_SORTS_H
#define SELSORT_BENCH_CONTENDER_SORTS_H

#include <cstdint>

// Each sorts first[0, count) ascending; count >= 0.
void sort_with_std_sort(std::int32_t* first, std::int32_t count);
#ifdef SELSORT_HAVE_PDQSORT
void sort_with_pdqsort(std::int32_t* first, std::int32_t count);
#endif
#ifdef SELSORT_HAVE_IPS4O
void sort_with_ips4o(std::int32_t* first, std::int32_t count);
#endif
#ifdef SELSORT_HAVE_VQSORT
void sort_with_vqsort(std::int32_t* first, std::int32_t count);
#endif

#endif
