// SPDX-License-Identifier: MIT
// Linked into selsort_no_sort in place of the selection sort: a whole run
// that only reads and lists, the floor under every sort's whole-run time.
#include "selsort/selection_sort.h"

void selsort::selection_sort(std::int32_t*, std::int32_t) noexcept {}
