// SPDX-License-Identifier: MIT
// The pass-group kernel at its two capacities, for the instruction set of
// the including namespace, and the choice between them.
//
// Groups of up to large_group_passes keep a frame that fits the L2 cache;
// the largest frame is built only where the largest groups run.
// pass_group.cpp includes this file once per instruction set, so it
// deliberately has no include guard.

namespace large {
constexpr int kernel_max_passes = large_group_passes;
#include "pass_group_kernel.h"
}  // namespace large

namespace huge {
constexpr int kernel_max_passes = huge_group_passes;
#include "pass_group_kernel.h"  // NOLINT(readability-duplicate-include)
}  // namespace huge

inline void find_group_minima_at_capacity(const std::int32_t* first,
                                          const std::int32_t* last, int passes,
                                          group_guess& guess, std::ptrdiff_t* minima)
{
    if (passes <= large_group_passes)
        large::find_group_minima_with(first, last, passes, guess, minima);
    else
        huge::find_group_minima_with(first, last, passes, guess, minima);
}
