// SPDX-License-Identifier: MIT
// Linked into selsort_pdqsort, selsort_ips4o and selsort_vqsort in place of
// the selection sort: selsort's driver with one of the fastest sorts, which
// SELSORT_CONTENDER_SORT names, so that whole runs differ in the sort alone.
#include "contender_sorts.h"
#include "selsort/selection_sort.h"

void selsort::selection_sort(std::int32_t* first, std::int32_t count) noexcept
{
    if (count > 0)
        SELSORT_CONTENDER_SORT(first, count);
}
