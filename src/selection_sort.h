// SPDX-License-Identifier: MIT
// The selection sort: the textbook loop's exchanges, its minima found in
// groups of passes for long suffixes and one pass at a time for short ones.
#ifndef SELSORT_SELECTION_SORT_H
#define SELSORT_SELECTION_SORT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pass_group/kernel_table.h"
#include "scan/min_scan.h"
#include "selsort/selection_sort.h"

namespace selsort::internal {

// The stack one sort takes is selsort::sort_stack_bytes, in the public
// header. Painted, not summed from the frames: selsort_stack_use
// (tests/stack_use.cpp) prints the use on each kernel and input shape, and
// the stack test holds that figure to it. The deepest chain is the kernel of
// the largest groups, its exact path after a wrong guess and the count for
// the k-th smallest superblock there, which clustered values with far jumps
// take once groups of max_group_passes run after wrong guesses.
static_assert(selsort::detail::max_group_passes == max_group_passes,
              "the public header sizes the minima for the largest group");

// How many passes one read of a suffix of `length` elements serves, or 0
// when the suffix is too short for a group to pay.
int passes_per_read(std::ptrdiff_t length);

// The minima of the next passes of a selection sort over [position, last)
// (selsort::detail::find_next_minima's contract): while passes_for(length
// of the suffix) is not 0, that many passes at a time served by
// group_minima (find_group_minima's parameters), then one at a time.
template <class PassesFor, class GroupMinima>
int find_next_minima_with(const std::int32_t* position, const std::int32_t* last,
                          group_guess& guess, std::int32_t* minimum_at,
                          [[maybe_unused]] PassesFor passes_for,
                          [[maybe_unused]] GroupMinima group_minima)
{
#if SELSORT_HAVE_PASS_GROUPS
    // Long suffixes: each group of passes costs one read of the suffix.
    if (const int passes = passes_for(last - position); passes != 0) {
        group_minima(position, last, passes, guess, minimum_at);
        return passes;
    }
#endif
    // The final pass, over one element, could change nothing and is left out.
    if (last - position <= 1)
        return 0;
    // The earliest of equal minima is taken: a later one would exchange
    // equal values when `position` already holds one. The scan only reads.
    std::int32_t* const start = const_cast<std::int32_t*>(position);
    minimum_at[0] = static_cast<std::int32_t>(
        find_first_minimum(start, const_cast<std::int32_t*>(last)) - start);
    return 1;
}

// The selection sort itself, with the exchange as a parameter so that tests
// can watch every one: at pass i, the first position m of the smallest value
// of [first + i, first + count); exchange(first + i, first + m) when m != i.
// The minima come from find_next_minima_with(passes_for, group_minima).
template <class Exchange, class PassesFor, class GroupMinima>
void selection_sort_with(std::int32_t* first, std::int32_t count, Exchange exchange,
                         PassesFor passes_for, GroupMinima group_minima)
{
    group_guess guess;
    selsort::detail::run_passes(
        first, count,
        [&](const std::int32_t* position, const std::int32_t* last,
            std::int32_t* minimum_at) {
            return find_next_minima_with(position, last, guess, minimum_at, passes_for,
                                         group_minima);
        },
        exchange);
}

// The sort as the program runs it, with its own group sizes and the fastest
// kernel for the CPU.
template <class Exchange>
void selection_sort_by(std::int32_t* first, std::int32_t count, Exchange exchange)
{
#if SELSORT_HAVE_PASS_GROUPS
    selection_sort_with(first, count, exchange, passes_per_read, find_group_minima);
#else
    selection_sort_with(first, count, exchange, passes_per_read, nullptr);
#endif
}

}  // namespace selsort::internal

#endif
