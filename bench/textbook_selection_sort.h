// SPDX-License-Identifier: MIT
// The textbook selection sort, the baseline of every comparison.
#ifndef SELSORT_TEXTBOOK_SELECTION_SORT_H
#define SELSORT_TEXTBOOK_SELECTION_SORT_H

#include <cstdint>

// The baseline every speed claim is measured against: the selection sort of
// any textbook, one scalar comparison per element per pass. It lives in a
// translation unit of its own, as the fast sort does, so neither gains from
// being inlined into its caller.
void textbook_selection_sort(std::int32_t* a, std::int32_t n);

#endif
