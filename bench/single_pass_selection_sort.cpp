// SPDX-License-Identifier: MIT
// The previous sort, one block-scan read of the suffix a pass, kept as a baseline.
#include "single_pass_selection_sort.h"

#include <algorithm>
#include <cstddef>

#include "next_minima.h"

using namespace selsort::internal;

void single_pass_selection_sort(std::int32_t* first, std::int32_t count)
{
    // The sort's own loop, asked for no group at any length, so its kernel
    // is never called.
    selection_sort_with(
        first, count, [](std::int32_t* a, std::int32_t* b) { std::iter_swap(a, b); },
        [](std::ptrdiff_t /*length*/) { return 0; }, [](auto&&... /*unused*/) {});
}
