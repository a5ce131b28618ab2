// SPDX-License-Identifier: MIT
// The pass-group kernel: its technique, the proof that it is exact, and its
// entry, find_group_minima_with<capacity>, for groups of at most
// `capacity` passes. It is written once, against the vector vocabulary of
// the target it is built for (simd/target_common.h), in parts that each include
// what they use:
//   candidates-inl.h  the group's slots and the list of candidates in them
//   read-inl.h    the one read of the suffix and its candidates
//   exact-inl.h   the candidates after a wrong guess
//   kth_window-inl.h  the k-th smallest by counting, for the cut and exact-inl.h
//   passes-inl.h  the passes, on the near elements and candidates
//   radix_sort-inl.h  the radix sort that orders the passes' slots
// capacities-inl.h builds it at the sort's capacities, tiny_kernels.cpp at a tiny
// one for the tests.
//
// Technique. For a group of k passes starting at `first`, the near elements
// [first, s) (k of them, and fewer than alignment_slack more to align s to
// far_alignment_bytes) are taken as they are. One read of the far region
// F = [s, last) collects a superset of F's k smallest elements by (value,
// position): blocks of block_length elements are reduced with a min tree,
// and only a block whose minimum is below the current bound, which a guess
// sets, is looked at lane by lane. The same read keeps the minimum of each
// of at most superblocks_held<capacity>() equal runs of blocks
// (superblocks). When the guess was wrong, the candidates come from a look
// at no more than k superblocks, never from another read. The k passes then
// run on the near elements and the candidates alone: those that can be
// placed are put in value order once, by a radix sort, and each pass is a
// few loads and stores, whatever k is.
//
// Why it is exact. Each claim is cited where the code relies on it.
//  (1) Far elements move only when a pass selects them, so they are selected
//      in (value, position) order and at most k of them are: every far
//      element outside F's k smallest loses, at every pass of the group, to
//      one of those that is still in place.
//  (2) Exchanges move elements only among the near positions and the
//      selected ones, so the near elements and F's k smallest always
//      include every element that can win; a pass places the first of them
//      by (value, position).
//  (3) A far element holding the largest value never needs to be held: the
//      pass's own element is no larger and comes first.
//  (4) Read in position order, a value below the bound is collected. When
//      more are held than the list has room for, the bound drops: either
//      just above the largest of a set of the smallest held, at least k of
//      them, all kept, so that k held values are below any later value at
//      or above it; or to the k-th smallest held itself, of whose copies only
//      the first are kept, so that k are held and a later value equal to it
//      loses to them by position. A bound set by a guess is trusted only
//      when at least k elements of the suffix, near or far, lie below it:
//      then no pass of the group can select a value at or above it. Without
//      a guess the bound is the largest value, which (3) allows.
//  (5) A superblock that ranks after k others by (minimum, position) holds
//      none of F's k smallest: the first minimum of each of those k comes
//      before every element of it by (value, position). So F's k smallest
//      lie in its k smallest superblocks, and are no larger than the
//      largest of their minima.
//  (6) By (2) the held elements are placed in value order. The element a
//      pass displaces is the one at the pass's own position, and it moves
//      to where the placed one stood; no other element moves.
//  (7) While the elements of one value v are placed, none of them moves: at
//      each such pass the element at the pass's own position either holds
//      v, and is the one placed, since no unplaced element comes before it,
//      or holds a larger value. So they are placed in the order of their
//      positions when the first of them is, which only the displacements
//      of earlier passes can have changed.
//  (8) When at least k held elements are no larger than a value T, no pass
//      places a value above T: an element above it needs no place in the
//      value order, only its moves followed. A collection that ends with
//      fewer than k candidates was never cut, and took every far element
//      below its bound: a bound trusted by (4) then has at least k held
//      elements below it, near or far, and T lies just below it; any other
//      ends as the largest value, which bounds nothing.
//
// Limits: at most `capacity` passes, a range of at least
// min_grouped_length(passes) elements, and a fixed frame, which with the
// frames below it is sort_stack_bytes at most (see selsort/selection_sort.h).

#if defined(SELSORT_PASS_GROUP_KERNEL_INL_H) == defined(SELSORT_TARGET_TOGGLE)
#ifdef SELSORT_PASS_GROUP_KERNEL_INL_H
#undef SELSORT_PASS_GROUP_KERNEL_INL_H
#else
#define SELSORT_PASS_GROUP_KERNEL_INL_H
#endif

#include <cstddef>
#include <cstdint>
#include <new>

#include "debug_check.h"
#include "element_types.h"
#include "pass_group/candidates-inl.h"
#include "pass_group/counters.h"
#include "pass_group/exact-inl.h"
#include "pass_group/group.h"
#include "pass_group/passes-inl.h"
#include "pass_group/read-inl.h"
#include "simd/target_list.h"

SELSORT_TARGET_BEGIN

// The first guess's sample is done with before the read begins, and the
// superblocks before the passes begin, so the three take turns in one space:
// the frame is the largest of them, not their sum.
template <int capacity> union group_scratch {
    first_sample<capacity> sample;
    superblock_minima<capacity> minima;
    pass_order<capacity> order;
};

// The steps of a group, which the phase benchmark times one by one
// (bench/group_phases-inl.h) through a hook of its own: a type, so that the
// kernel keeps group_kernel's form. The sort's hook does nothing, and is
// called beside each step rather than wrapping it, so that its kernel is the
// same code as with no hook at all.
enum class group_step { read, exact, fill, sort, passes };

struct no_step_hook {
    static void start(group_step /*step*/) {}
    static void stop(group_step /*step*/) {}
    // Even empty, calls given the region changed GCC 12's register choices
    // in the kernel: a hook that has no use for them is not called at all.
    static constexpr bool looks_beside_read = false;
};

// See group_kernel for what it finds. Each step runs between
// Hook::start(step) and Hook::stop(step); where Hook::looks_beside_read,
// Hook::before_read and Hook::after_read are given (first, far, last,
// passes, minima) on each side of the read.
template <int capacity, class Hook = no_step_hook>
inline void find_group_minima_with(const value32* first, const value32* last, int passes,
                                   group_guess& guess, position32* minimum_at)
{
    SELSORT_CHECK(passes >= 1 && passes <= capacity);
    SELSORT_CHECK(last - first >= min_grouped_length(passes));
    // The far region starts at a far_alignment_bytes boundary, so that its
    // loads never straddle cache lines.
    const std::ptrdiff_t near = near_length(first, passes);
    const value32* const far = first + near;

    group_slots<capacity> slots;
    candidate_list<capacity> candidates;
    start_candidates(candidates, slots, passes);
    SELSORT_COUNT(groups, 1);
    SELSORT_COUNT(passes, passes);
    SELSORT_COUNT(sampled, guess.bound == group_guess::none ? 1 : 0);
    group_scratch<capacity> scratch;
    int taken = 0;  // by the read, for the next guess
    {
        const std::int64_t bound =
            guess.bound != group_guess::none
                ? guess.bound
                : sampled_bound<capacity>(far, last, passes,
                                          *new (&scratch.sample) first_sample<capacity>);
        superblock_minima<capacity>& minima =
            *new (&scratch.minima) superblock_minima<capacity>;
        if constexpr (Hook::looks_beside_read)
            Hook::before_read(first, far, last, passes, minima);
        Hook::start(group_step::read);
        const bool complete =
            collect_in_one_read(candidates, minima, first, far, last, bound);
        taken = candidates.found;
        Hook::stop(group_step::read);
        if constexpr (Hook::looks_beside_read)
            Hook::after_read(first, far, last, passes, minima);
        if (!complete) {
            Hook::start(group_step::exact);
            collect_from_superblocks(candidates, minima, first, far, last);
            Hook::stop(group_step::exact);
        }
    }

    pass_order<capacity>& order = *new (&scratch.order) pass_order<capacity>;
    int placeable = 0;
    {
        Hook::start(group_step::fill);
        const slot_listing<capacity> listing =
            list_slots(slots, order, first, near, candidates, passes);
        Hook::stop(group_step::fill);
        Hook::start(group_step::sort);
        placeable =
            sort_listed(listing, last - first < bucket_sorted_suffix_per_pass * passes);
        Hook::stop(group_step::sort);
    }
    Hook::start(group_step::passes);
    const auto placed = run_passes(slots, order, placeable, passes, minimum_at);
    carry_guess(guess, placed.first, placed.second, passes, taken, candidates.tied,
                candidates.least_dropped);
    Hook::stop(group_step::passes);
}

SELSORT_TARGET_END

#endif  // per target
