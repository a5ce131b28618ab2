// SPDX-License-Identifier: MIT
// Linked into selsort_single_pass in place of the fast sort, so that the two
// programs differ in nothing but the sorting loop.
#include "selsort/selection_sort.h"
#include "single_pass_selection_sort.h"

void selsort::selection_sort(std::int32_t* first, std::int32_t count) noexcept
{
    single_pass_selection_sort(first, count);
}
