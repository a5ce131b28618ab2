// SPDX-License-Identifier: MIT
// What a group of passes is: consecutive selection-sort passes served by
// one read of their suffix. Its sizes and the suffix lengths from which the
// sort uses them, the shortest range a group may be given, the guess one
// group leaves the next, and the kernel's signature. Every other file of the
// pass groups includes this one.
#ifndef SELSORT_PASS_GROUP_GROUP_H
#define SELSORT_PASS_GROUP_GROUP_H

#include <cstddef>
#include <cstdint>

#include "pass_group/tuning.h"
#include "simd/target.h"

// Built where the compiler has GCC-style vector extensions (GCC and Clang);
// elsewhere the sort runs its passes one by one.
#if SELSORT_HAVE_VECTORS
#define SELSORT_HAVE_PASS_GROUPS 1
#endif

// The far region starts at a cache-line boundary, so that its loads never
// straddle lines; to reach it, the near elements take up to
// alignment_slack - 1 more than the passes' own.
constexpr std::size_t far_alignment_bytes = 64;
constexpr std::ptrdiff_t alignment_slack = far_alignment_bytes / sizeof(std::int32_t);

// How many elements from `first` a group of `passes` passes takes as its
// near elements: its own, and those up to the far region's boundary.
inline std::ptrdiff_t near_length(const std::int32_t* first, int passes)
{
    const std::uintptr_t end_of_near = reinterpret_cast<std::uintptr_t>(first + passes);
    return passes + static_cast<std::ptrdiff_t>(
                        (far_alignment_bytes - end_of_near % far_alignment_bytes) %
                        far_alignment_bytes / sizeof(std::int32_t));
}

// The shortest range a group of `passes` passes may be asked about: the
// passes' own elements, room to align the rest, and as many again.
constexpr std::ptrdiff_t min_grouped_length(int passes)
{
    return 2 * static_cast<std::ptrdiff_t>(passes) + alignment_slack;
}

// Group sizes and the suffix lengths from which they are used, chosen by
// measurement (see doc/performance.md). A group costs a read of its suffix
// and a sort of its candidates, and its passes a few loads and stores each,
// so a group pays as soon as a suffix can hold one, and larger groups as
// soon as their reads outweigh the sort: from 16,384 elements (64 KiB) on
// groups of 4,096 passes, from 262,144 (1 MiB, past a core's L2 cache)
// groups of 8,192, which read half as much again, and from 1,048,576 (4 MiB,
// where the reads come from the shared cache or memory) the largest, which
// read a third less again.
constexpr int small_group_passes = 64;
constexpr std::ptrdiff_t grouped_length = min_grouped_length(small_group_passes);
constexpr int medium_group_passes = 256;
constexpr std::ptrdiff_t medium_group_length = min_grouped_length(medium_group_passes);
constexpr int large_group_passes = 1024;
constexpr std::ptrdiff_t large_group_length = min_grouped_length(large_group_passes);
constexpr int huge_group_passes = 4096;
constexpr std::ptrdiff_t huge_group_length = 16384;
constexpr int giant_group_passes = 8192;
constexpr std::ptrdiff_t giant_group_length = 262144;
constexpr int colossal_group_passes = 12288;
constexpr std::ptrdiff_t colossal_group_length = 1048576;

// The most passes one read can serve.
constexpr int max_group_passes = colossal_group_passes;

// How many candidates the list of a kernel of `capacity` passes holds for a
// group of `passes` before it is cut, and how many superblocks it keeps. The
// groups past giant_group_passes hold fewer for each pass, so that their
// frame stays within the stack the sort states (selection_sort.h).
constexpr int candidates_held(int passes, int capacity)
{
    return capacity > giant_group_passes ? passes * colossal_candidates_per_two_passes / 2
                                         : passes * candidates_per_pass;
}
constexpr std::ptrdiff_t superblocks_held(int capacity)
{
    return capacity > giant_group_passes
               ? std::ptrdiff_t{capacity} * colossal_superblocks_per_two_passes / 2
               : std::ptrdiff_t{capacity} * superblocks_per_pass;
}

// What one group leaves the next, so that its read can skip most of the
// suffix: a bound below which the next group's values probably lie, and how
// far the values moved from group to group. A wrong guess costs time, never
// exactness.
struct group_guess {
    static constexpr std::int64_t none = INT64_MAX;
    std::int64_t bound = none;        // none: the first read samples one
    std::int64_t last_placed = none;  // the previous group's largest value
    // How far that moved from each group before, and the spread of the
    // values each of those groups placed, the newest first.
    std::int64_t steps[guess_steps_remembered] = {};
    std::int64_t spreads[guess_steps_remembered] = {};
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
using group_kernel = void (*)(const std::int32_t* first, const std::int32_t* last,
                              int passes, group_guess& guess, std::int32_t* minimum_at);

#endif

#endif
