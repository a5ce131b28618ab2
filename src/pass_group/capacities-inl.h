// SPDX-License-Identifier: MIT
// The pass-group kernel at the sort's capacities, built once per target, and
// the choice between them: find_group_minima, the kernel that the dispatch
// table lists for the target (see kernel_table.cpp).
#if defined(SELSORT_PASS_GROUP_CAPACITIES_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_CAPACITIES_INL_H
#undef SELSORT_PASS_GROUP_CAPACITIES_INL_H
#else
#define SELSORT_PASS_GROUP_CAPACITIES_INL_H
#endif

#include <cstddef>
#include <type_traits>
#include <utility>

#include "element_types.h"
#include "pass_group/group.h"
#include "pass_group/kernel-inl.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// Calls `run` with the capacity of the kernel that serves a group of
// `passes` (tier_serving, group.h), as a std::integral_constant, so that
// each capacity is one instantiation: the kernels are built at the
// capacities of the tiers with kernel_built, from `tier` on (each a tier
// with one), so that smaller groups keep smaller frames. It stays in the target's
// namespace, so that an out-of-line copy keeps to its instructions.
template <std::size_t tier = built_tier_from(0), class Run>
inline void with_group_capacity(int passes, Run&& run)
{
    constexpr int capacity = group_tiers[tier].passes;
    if constexpr (tier + 1 == group_tier_count) {
        run(std::integral_constant<int, capacity>{});
    } else {
        if (passes <= capacity)
            run(std::integral_constant<int, capacity>{});
        else
            with_group_capacity<built_tier_from(tier + 1)>(passes,
                                                           std::forward<Run>(run));
    }
}

inline void find_group_minima(const value32* first, const value32* last, int passes,
                              group_guess& guess, position32* minimum_at)
{
    with_group_capacity(passes, [&](auto capacity) {
        find_group_minima_with<decltype(capacity)::value>(first, last, passes, guess,
                                                          minimum_at);
    });
}

SELSORT_TARGET_END

#endif  // per target
