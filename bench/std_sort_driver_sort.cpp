// SPDX-License-Identifier: MIT
// Linked into selsort_std_sort in place of the selection sort, so that the
// whole-run comparisons have a program that differs from selsort in nothing
// but an O(n log n) sort.
#include <algorithm>

#include "selsort/selection_sort.h"

void selsort::selection_sort(std::int32_t* first, std::int32_t count) noexcept
{
    if (count > 0)
        std::sort(first, first + count);
}
