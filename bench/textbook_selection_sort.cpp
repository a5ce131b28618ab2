// SPDX-License-Identifier: MIT
// The textbook selection sort, the baseline of every comparison.
#include "textbook_selection_sort.h"

void textbook_selection_sort(std::int32_t* a, std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t candidate = a[i];
        std::int32_t at = i;
        for (std::int32_t j = i; j < n; ++j) {
            if (a[j] < candidate) {
                candidate = a[j];
                at = j;
            }
        }
        if (at != i) {
            a[at] = a[i];
            a[i] = candidate;
        }
    }
}
