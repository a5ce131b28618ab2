// SPDX-License-Identifier: MIT
// Part of the phase benchmarks, built once per target (see
// simd/for_each_target.h): consecutive groups of passes run by the kernel,
// its phases timed one by one through its hook, with the floor of any read
// beside them.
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

// The kernel's hook that times each step of a group into `here`, and runs
// beside the read what it is measured against: the floor, the read with
// nothing to collect, and the exact path, as if every guess had been wrong.
// Its times are static, as the kernel's hook is a type.
template <int capacity> struct phase_timing_hook {
    static inline phase_times here;
    static constexpr bool looks_beside_read = true;

    static inline std::chrono::steady_clock::time_point started;

    static void start(group_step) { started = std::chrono::steady_clock::now(); }

    static void stop(group_step step)
    {
        const double seconds = seconds_since(started);
        switch (step) {
        case group_step::read:
            here.read += seconds;
            break;
        case group_step::exact:
            here.exact += seconds;
            here.exact_groups = 1;
            break;
        case group_step::fill:
            here.fill += seconds;
            break;
        case group_step::sort:
            here.sort += seconds;
            break;
        case group_step::passes:
            here.passes += seconds;
            break;
        }
    }

    static void before_read(const std::int32_t* first, const std::int32_t* far,
                            const std::int32_t* last, int passes,
                            superblock_minima<capacity>& minima)
    {
        auto start = std::chrono::steady_clock::now();
        volatile std::int32_t kept = reduce_blocks(far, last);
        here.floor = seconds_since(start);
        static_cast<void>(kept);

        // A bound below every value but the smallest: the blocks' minima and
        // the superblocks' alone, which the read then makes again.
        candidate_list<capacity> candidates;
        start_candidates(candidates, slots(), passes);
        start = std::chrono::steady_clock::now();
        collect_in_one_read(candidates, minima, first, far, last, smallest_value + 1);
        here.blocks = seconds_since(start);
    }

    static void after_read(const std::int32_t* first, const std::int32_t* far,
                           const std::int32_t* last, int passes,
                           superblock_minima<capacity>& minima)
    {
        candidate_list<capacity> exact;
        start_candidates(exact, slots(), passes);
        const auto start = std::chrono::steady_clock::now();
        collect_from_superblocks(exact, minima, first, far, last);
        here.forced_exact = seconds_since(start);
    }

    // Static: the benchmark's stack need not hold them beside the kernel's.
    static group_slots<capacity>& slots()
    {
        static group_slots<capacity> held;
        return held;
    }
};

// Runs `groups` groups of `passes` passes from the start of `v`, the first
// untimed, each through the kernel with phase_timing_hook, and makes their
// exchanges. Adds each phase's time to `t`.
template <int capacity>
void time_group_phases(std::vector<std::int32_t>& v, int passes, int groups,
                       phase_times& t)
{
    std::vector<std::int32_t> minimum_at(static_cast<std::size_t>(passes));
    group_guess guess;
    for (int g = 0; g <= groups; ++g) {
        std::int32_t* const position = v.data() + static_cast<std::ptrdiff_t>(g) * passes;
        using hook = phase_timing_hook<capacity>;
        hook::here = phase_times{};
        find_group_minima_with<capacity, hook>(position, v.data() + v.size(), passes,
                                               guess, minimum_at.data());
        for (int pass = 0; pass < passes; ++pass)
            if (minimum_at[static_cast<std::size_t>(pass)] != pass)
                std::iter_swap(position + pass,
                               position + minimum_at[static_cast<std::size_t>(pass)]);
        if (g != 0)
            t += hook::here;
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
