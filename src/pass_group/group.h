// SPDX-License-Identifier: MIT
// What a group of passes is: consecutive selection-sort passes served by
// one read of their suffix. The table of its sizes, with the suffix lengths
// from which the sort uses them and what a kernel holds for each, the
// shortest range a group may be given, the guess one group leaves the next,
// and the kernel's signature. Every other file of the pass groups includes
// this one.
#ifndef SELSORT_PASS_GROUP_GROUP_H
#define SELSORT_PASS_GROUP_GROUP_H

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "element_types.h"
#include "pass_group/tuning.h"
#include "simd/target_common.h"

namespace selsort::internal {

// Built where the compiler has GCC-style vector extensions (GCC and Clang);
// elsewhere the sort runs its passes one by one.
#if SELSORT_HAVE_VECTORS
#define SELSORT_HAVE_PASS_GROUPS 1
#endif

// The far region starts at a cache-line boundary, so that its loads never
// straddle lines; to reach it, the near elements take up to
// alignment_slack - 1 more than the passes' own.
constexpr std::size_t far_alignment_bytes = 64;
constexpr std::ptrdiff_t alignment_slack = far_alignment_bytes / sizeof(value32);

// How many elements from `first` a group of `passes` passes takes as its
// near elements: its own, and those up to the far region's boundary.
inline std::ptrdiff_t near_length(const value32* first, int passes)
{
    const std::uintptr_t end_of_near = reinterpret_cast<std::uintptr_t>(first + passes);
    return passes + static_cast<std::ptrdiff_t>(
                        (far_alignment_bytes - end_of_near % far_alignment_bytes) %
                        far_alignment_bytes / sizeof(value32));
}

// The shortest range a group of `passes` passes may be asked about: the
// passes' own elements, room to align the rest, and as many again.
constexpr std::ptrdiff_t min_grouped_length(int passes)
{
    return 2 * static_cast<std::ptrdiff_t>(passes) + alignment_slack;
}

// One size of group: from suffixes of `from_length` elements on, the sort
// serves `passes` passes with one read. A kernel built at a tier's passes
// (its capacity) holds candidates_per_two_passes candidates for every two
// passes of a group before it cuts its list, and keeps
// superblocks_per_two_passes superblocks for every two passes it holds, so
// that after a wrong guess the k superblocks chosen are at most
// 2/superblocks_per_two_passes of the far region. A tier without
// `kernel_built` is served by the next tier's kernel.
struct group_tier {
    int passes;
    std::ptrdiff_t from_length;
    int candidates_per_two_passes;
    int superblocks_per_two_passes;
    bool kernel_built;
};

// The group sizes, smallest first, and the suffix lengths from which they
// are used, chosen by measurement (see doc/performance.md). A group costs a
// read of its suffix and a sort of its candidates, and its passes a few
// loads and stores each, so a group pays as soon as a suffix can hold one,
// and larger groups as soon as their reads outweigh the sort: the first
// three tiers from the shortest suffix that holds their groups, the next
// once the read outweighs its sort, the one after past a core's L2 cache,
// where its groups read half as much again, and the last where the reads
// come from the shared cache or memory, reading two fifths less again. Groups
// up to the third tier's share the smallest frame, which fits the L2 cache.
// Two candidates a pass make a cut rare; the last tier holds three for
// every two passes and five superblocks for every two, so that its frame
// stays within the stack the sort states (sort_stack_bytes,
// selsort/selection_sort.h): its minima take the space of the passes' order, which
// is no smaller. Adding or moving a tier is a row here, and the stack figure
// measured again.
inline constexpr group_tier group_tiers[] = {
    // passes, from_length, candidates and superblocks per two passes, built
    {64, min_grouped_length(64), 4, 12, false},
    {256, min_grouped_length(256), 4, 12, false},
    {1024, min_grouped_length(1024), 4, 12, true},
    {4096, 16384, 4, 12, true},
    {8192, 262144, 4, 12, true},
    {13312, 1048576, 3, 5, true},
};
inline constexpr std::size_t group_tier_count = std::size(group_tiers);

// The shortest suffix that any group serves, and the most passes one read
// serves.
constexpr std::ptrdiff_t grouped_length = group_tiers[0].from_length;
constexpr int max_group_passes = group_tiers[group_tier_count - 1].passes;

// The tier whose kernel serves a group of `passes` passes, at most
// max_group_passes: the first tier with a kernel built that holds them.
constexpr const group_tier& tier_serving(int passes)
{
    std::size_t t = 0;
    while (!group_tiers[t].kernel_built || group_tiers[t].passes < passes)
        ++t;
    return group_tiers[t];
}

// The first tier from `tier` on with a kernel built.
constexpr std::size_t built_tier_from(std::size_t tier)
{
    while (!group_tiers[tier].kernel_built)
        ++tier;
    return tier;
}

// The fewest passes any kernel the sort calls holds.
constexpr int smallest_capacity = tier_serving(1).passes;

constexpr bool tiers_are_consistent()
{
    for (std::size_t t = 0; t < group_tier_count; ++t) {
        const group_tier& tier = group_tiers[t];
        // A group's suffix must hold it (kernel-inl.h checks each call).
        if (tier.from_length < min_grouped_length(tier.passes))
            return false;
        // More than one candidate a pass, so that a cut list, which keeps
        // one a pass, can take some again; at least one superblock a pass,
        // since a wrong guess chooses one for each.
        if (tier.candidates_per_two_passes <= 2 || tier.superblocks_per_two_passes < 2)
            return false;
        // Longer suffixes take larger groups.
        if (t > 0 && (tier.passes <= group_tiers[t - 1].passes ||
                      tier.from_length <= group_tiers[t - 1].from_length))
            return false;
    }
    // The largest groups need a kernel of their own capacity.
    return group_tiers[group_tier_count - 1].kernel_built;
}
static_assert(tiers_are_consistent(), "group_tiers: see the constraints above");

// How many candidates the list of a kernel of `capacity` passes holds for a
// group of `passes` before it is cut, and how many superblocks it keeps: by
// the tier that serves such a kernel's groups.
template <int capacity> constexpr int candidates_held(int passes)
{
    constexpr int per_two_passes = tier_serving(capacity).candidates_per_two_passes;
    return passes * per_two_passes / 2;
}
template <int capacity> constexpr std::ptrdiff_t superblocks_held()
{
    constexpr int per_two_passes = tier_serving(capacity).superblocks_per_two_passes;
    return static_cast<std::ptrdiff_t>(capacity) * per_two_passes / 2;
}

// What one group leaves the next, so that its read can skip most of the
// suffix: a bound below which the next group's values probably lie, and how
// far the values moved from group to group. A wrong guess costs time, never
// exactness.
struct group_guess {
    static constexpr std::int64_t none = INT64_MAX;
    std::int64_t bound = none;        // none: the first read samples one
    std::int64_t last_placed = none;  // the previous group's largest value
    // The spread of the values each of the groups before placed, and how
    // far the largest moved from each, the newest first. Values placed only
    // rise, so a spread and a step fit 32 bits, which keeps the guess within
    // the state the library's header holds for it.
    std::uint32_t spreads[guess_steps_remembered] = {};
    std::uint32_t steps[guess_steps_remembered] = {};
    // The last two steps that were not nothing, the newest first: on few
    // values of many copies each, the gaps between them.
    std::uint32_t gaps[2] = {};
    // The last steps that were much wider than the spread before them, the
    // newest first: on clusters, the jumps between them; and the groups
    // since the last, and from the one before it to the last.
    std::uint32_t jumps[guess_jumps_remembered] = {};
    std::uint8_t since_jump = 0;
    std::uint8_t jump_period = 0;
    std::uint8_t period_before = 0;  // between the two jumps before the last
    // Twice the reads that a bound from the jumps served and that took too
    // many candidates, plus one while `bound` is from the jumps: one byte,
    // so that the guess stays within 64 (see note_jump_miss, read-inl.h).
    std::uint8_t jump_record = 0;
};

#if SELSORT_HAVE_PASS_GROUPS

// Finds, for each of the next `passes` passes of a selection sort over
// [first, last), where that pass's minimum lies: minimum_at[t] is the offset
// from `first` of the first smallest value of [first + t, last) once the
// exchanges of passes 0 to t - 1 have been made. Reads the range and writes
// nothing; the caller makes the exchanges. `passes` is at most the kernel's
// capacity and the range holds at least min_grouped_length(passes)
// elements, and fewer than 2^31: the offsets are 32-bit, which halves the
// caller's share of the stack.
using group_kernel = void (*)(const value32* first, const value32* last, int passes,
                              group_guess& guess, position32* minimum_at);

#endif

}  // namespace selsort::internal

#endif
