// SPDX-License-Identifier: MIT
// The pass-group kernel at the sort's capacities, built once per target, and
// the choice between them: find_group_minima, the kernel that the dispatch
// table lists for the target (see kernels.cpp).
#if defined(SELSORT_PASS_GROUP_CAPACITIES_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_CAPACITIES_INL_H
#undef SELSORT_PASS_GROUP_CAPACITIES_INL_H
#else
#define SELSORT_PASS_GROUP_CAPACITIES_INL_H
#endif

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "pass_group/group.h"
#include "pass_group/kernel-inl.h"
#include "simd/targets.h"

SELSORT_TARGET_BEGIN

// Calls `run` with the capacity of the kernel that serves a group of
// `passes`, as a std::integral_constant, so that each capacity is one
// instantiation and a new capacity is added here alone. Groups of up to
// large_group_passes share the smallest frame, which fits the L2 cache; the
// larger frames are taken only where the larger groups run. It stays in the
// target's namespace, so that an out-of-line copy keeps to its instructions.
template <class Run> inline void with_group_capacity(int passes, Run&& run)
{
    if (passes <= large_group_passes)
        run(std::integral_constant<int, large_group_passes>{});
    else if (passes <= huge_group_passes)
        run(std::integral_constant<int, huge_group_passes>{});
    else if (passes <= giant_group_passes)
        run(std::integral_constant<int, giant_group_passes>{});
    else
        run(std::integral_constant<int, colossal_group_passes>{});
}

inline void find_group_minima(const std::int32_t* first, const std::int32_t* last,
                              int passes, group_guess& guess, std::int32_t* minimum_at)
{
    with_group_capacity(passes, [&](auto capacity) {
        find_group_minima_with<decltype(capacity)::value>(first, last, passes, guess,
                                                          minimum_at);
    });
}

SELSORT_TARGET_END

#endif  // per target
