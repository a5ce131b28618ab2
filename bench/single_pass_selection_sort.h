// SPDX-License-Identifier: MIT
// The previous sort, one block-scan read of the suffix a pass, kept as a baseline.
#ifndef SELSORT_SINGLE_PASS_SELECTION_SORT_H
#define SELSORT_SINGLE_PASS_SELECTION_SORT_H

#include <cstdint>

// The previous fast sort, kept as a baseline: every pass reads its whole
// suffix once with the block-minimum scan, so past the L1 cache it runs at
// the speed of one read of the suffix per pass.
void single_pass_selection_sort(std::int32_t* first, std::int32_t count);

#endif
