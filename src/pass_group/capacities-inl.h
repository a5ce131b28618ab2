// SPDX-License-Identifier: MIT
// The pass-group kernel at the sort's four capacities, built once per
// target, and the choice between them: find_group_minima, the kernel that
// the dispatch table lists for the target (see kernels.cpp). Groups of up
// to large_group_passes keep a frame that fits the L2 cache; the larger
// frames are taken only where the larger groups run.
#if defined(SELSORT_PASS_GROUP_CAPACITIES_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_CAPACITIES_INL_H
#undef SELSORT_PASS_GROUP_CAPACITIES_INL_H
#else
#define SELSORT_PASS_GROUP_CAPACITIES_INL_H
#endif

#include <cstddef>
#include <cstdint>

#include "pass_group/group.h"
#include "pass_group/kernel-inl.h"
#include "simd/targets.h"

SELSORT_TARGET_BEGIN

inline void find_group_minima(const std::int32_t* first, const std::int32_t* last,
                              int passes, group_guess& guess, std::int32_t* minimum_at)
{
    if (passes <= large_group_passes)
        find_group_minima_with<large_group_passes>(first, last, passes, guess,
                                                   minimum_at);
    else if (passes <= huge_group_passes)
        find_group_minima_with<huge_group_passes>(first, last, passes, guess, minimum_at);
    else if (passes <= giant_group_passes)
        find_group_minima_with<giant_group_passes>(first, last, passes, guess,
                                                   minimum_at);
    else
        find_group_minima_with<colossal_group_passes>(first, last, passes, guess,
                                                      minimum_at);
}

SELSORT_TARGET_END

#endif  // per target
