// SPDX-License-Identifier: MIT
// The minima of a selection sort's next passes over a suffix: a group of
// passes served by one read of a long suffix, one pass's scan of a short
// one; and the sort made of them and the textbook loop's exchanges
// (selsort/selection_sort.h), as the library and the tests run it.
#ifndef SELSORT_NEXT_MINIMA_H
#define SELSORT_NEXT_MINIMA_H

#include <algorithm>
#include <cstddef>

#include "element_types.h"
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
int find_next_minima_with(const value32* position, const value32* last,
                          group_guess& guess, position32* minimum_at,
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
    value32* const start = const_cast<value32*>(position);
    minimum_at[0] = static_cast<position32>(
        find_first_minimum(start, const_cast<value32*>(last)) - start);
    return 1;
}

// The selection sort itself, with the exchange as a parameter so that tests
// can watch every one: at pass i, the first position m of the smallest value
// of [first + i, first + count); exchange(first + i, first + m) when m != i.
// The minima come from find_next_minima_with(passes_for, group_minima).
template <class Exchange, class PassesFor, class GroupMinima>
void selection_sort_with(value32* first, position32 count, Exchange exchange,
                         PassesFor passes_for, GroupMinima group_minima)
{
    group_guess guess;
    selsort::detail::run_passes(
        first, count,
        [&](const value32* position, const value32* last, position32* minimum_at) {
            return find_next_minima_with(position, last, guess, minimum_at, passes_for,
                                         group_minima);
        },
        exchange);
}

// The sort as the program runs it, with its own group sizes and the fastest
// kernel for the CPU.
template <class Exchange>
void selection_sort_by(value32* first, position32 count, Exchange exchange)
{
#if SELSORT_HAVE_PASS_GROUPS
    selection_sort_with(first, count, exchange, passes_per_read, find_group_minima);
#else
    selection_sort_with(first, count, exchange, passes_per_read, nullptr);
#endif
}

}  // namespace selsort::internal

#endif
