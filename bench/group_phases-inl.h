// SPDX-License-Identifier: MIT
// Part of the phase benchmarks, built once per target (see
// simd/for_each_target.h): consecutive groups of passes run as the kernel
// runs them, the kernel's phases timed one by one, with the floor of any
// read beside them.
#if defined(SELSORT_BENCH_GROUP_PHASES_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_BENCH_GROUP_PHASES_INL_H
#undef SELSORT_BENCH_GROUP_PHASES_INL_H
#else
#define SELSORT_BENCH_GROUP_PHASES_INL_H
#endif

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "group_phases.h"
#include "pass_group/capacities-inl.h"
#include "pass_group/group.h"
#include "pass_group/kernel-inl.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// Seconds since `start`.
inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
        .count();
}

// The plain block-minimum reduction of [p, last) in whole blocks: what any
// read of the far region costs at least.
inline std::int32_t reduce_blocks(const std::int32_t* p, const std::int32_t* last)
{
    vec smallest = splat(largest_value);
    for (; last - p >= block_length; p += block_length)
        smallest = lane_min(smallest, block_minimum(p));
    return horizontal_min(smallest);
}

// Runs `groups` groups of `passes` passes from the start of `v`, the first
// untimed, each timed phase by phase as the kernel runs it, and makes their
// exchanges. Adds each phase's time to `t`; the exact path's both as the
// groups take it and as a wrong guess would have made every group take it.
template <int capacity>
void time_group_phases(std::vector<std::int32_t>& v, int passes, int groups,
                       phase_times& t)
{
    // Static: the benchmark's own stack need not hold two kernels' frames.
    static group_slots<capacity> slots;
    static group_slots<capacity> exact_slots;
    static group_scratch<capacity> scratch;
    std::vector<std::int32_t> minimum_at(static_cast<std::size_t>(passes));
    group_guess guess;
    for (int g = 0; g <= groups; ++g) {
        const std::int32_t* const first =
            v.data() + static_cast<std::ptrdiff_t>(g) * passes;
        const std::int32_t* const last = v.data() + v.size();
        const std::ptrdiff_t near = near_length(first, passes);
        const std::int32_t* const far = first + near;
        superblock_minima<capacity>& minima =
            *new (&scratch.minima) superblock_minima<capacity>;
        candidate_list<capacity> candidates;
        start_candidates(candidates, slots, passes);
        const std::int64_t bound = guess.bound != group_guess::none
                                       ? guess.bound
                                       : sampled_bound<capacity>(far, last, passes);
        phase_times here;

        auto start = std::chrono::steady_clock::now();
        volatile std::int32_t kept = reduce_blocks(far, last);
        here.floor = seconds_since(start);
        static_cast<void>(kept);

        // A bound below every value but the smallest: the blocks' minima
        // and the superblocks' alone.
        start = std::chrono::steady_clock::now();
        collect_in_one_read(candidates, minima, first, far, last, smallest_value + 1);
        here.blocks = seconds_since(start);

        start_candidates(candidates, slots, passes);
        start = std::chrono::steady_clock::now();
        const bool complete =
            collect_in_one_read(candidates, minima, first, far, last, bound);
        here.read = seconds_since(start);

        candidate_list<capacity> exact;
        start_candidates(exact, exact_slots, passes);
        start = std::chrono::steady_clock::now();
        collect_from_superblocks(exact, minima, first, far, last);
        here.forced_exact = seconds_since(start);
        if (!complete) {
            start = std::chrono::steady_clock::now();
            collect_from_superblocks(candidates, minima, first, far, last);
            here.exact = seconds_since(start);
            here.exact_groups = 1;
        }

        pass_order<capacity>& order = *new (&scratch.order) pass_order<capacity>;
        start = std::chrono::steady_clock::now();
        const slot_listing<capacity> listing =
            list_slots(slots, order, first, near, candidates, passes);
        here.fill = seconds_since(start);

        start = std::chrono::steady_clock::now();
        const int placeable = sort_listed(listing);
        here.sort = seconds_since(start);

        start = std::chrono::steady_clock::now();
        const auto placed =
            run_passes(slots, order, placeable, passes, near, minimum_at.data());
        carry_guess(guess, placed.first, placed.second, passes);
        here.passes = seconds_since(start);

        std::int32_t* const position = v.data() + static_cast<std::ptrdiff_t>(g) * passes;
        for (int pass = 0; pass < passes; ++pass)
            if (minimum_at[static_cast<std::size_t>(pass)] != pass)
                std::iter_swap(position + pass,
                               position + minimum_at[static_cast<std::size_t>(pass)]);
        if (g != 0)
            t += here;
    }
}

// time_group_phases at the capacity the kernel gives a group of `passes`.
inline void time_phases(std::vector<std::int32_t>& v, int passes, int groups,
                        phase_times& t)
{
    with_group_capacity(passes, [&](auto capacity) {
        time_group_phases<decltype(capacity)::value>(v, passes, groups, t);
    });
}

SELSORT_TARGET_END

#endif  // per target
