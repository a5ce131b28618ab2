// SPDX-License-Identifier: MIT
// The sort as the program calls it, and the group size for each suffix.
#include "selection_sort.h"

#include <algorithm>

int passes_per_read(std::ptrdiff_t length)
{
    // The tier of the longest from_length that the suffix reaches.
    for (std::size_t t = group_tier_count; t > 0; --t)
        if (length >= group_tiers[t - 1].from_length)
            return group_tiers[t - 1].passes;
    return 0;
}

void selection_sort(std::int32_t* first, std::int32_t count)
{
    selection_sort_by(first, count,
                      [](std::int32_t* a, std::int32_t* b) { std::iter_swap(a, b); });
}
