// SPDX-License-Identifier: MIT
// Built as a program that calls std::sort would be (-O2, no -march).
#include <algorithm>

#include "contender_sorts.h"

void sort_with_std_sort(std::int32_t* first, std::int32_t count)
{
    std::sort(first, first + count);
}
