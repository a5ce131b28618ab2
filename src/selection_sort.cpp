// SPDX-License-Identifier: MIT
// The group size for each suffix.
#include "selection_sort.h"

int passes_per_read(std::ptrdiff_t length)
{
    if (length >= colossal_group_length)
        return colossal_group_passes;
    if (length >= giant_group_length)
        return giant_group_passes;
    if (length >= huge_group_length)
        return huge_group_passes;
    if (length >= large_group_length)
        return large_group_passes;
    if (length >= medium_group_length)
        return medium_group_passes;
    return length >= grouped_length ? small_group_passes : 0;
}
