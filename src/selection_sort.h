// SPDX-License-Identifier: MIT
// The selection sort: the textbook loop's exchanges, its minima found in
// groups of passes for long suffixes and one pass at a time for short ones.
#ifndef SELSORT_SELECTION_SORT_H
#define SELSORT_SELECTION_SORT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "min_scan.h"
#include "pass_group/kernels.h"

// Sorts the `count` integers starting at `first` into ascending order, in
// place. Each pass exchanges at most one pair, and a pass whose minimum
// already stands at its position writes nothing, so input already in order
// is never written. With ties a position may be written although it holds
// its final value: for 1 0 0 the exchanges are (0, 1) and (1, 2). A count of
// zero or less does nothing and `first` may then be null.
void selection_sort(std::int32_t* first, std::int32_t count);

// The most stack a call of selection_sort takes, for whoever runs it on a
// thread of its own, rounded up to whole pages; a thread needs a little
// more for what its C library keeps on it. Painted, not summed from the
// frames: selsort_stack_use (tests/stack_use.cpp) prints the use on each
// kernel and input shape, and the stack test holds this figure to it. The
// deepest chain is the kernel of the largest groups, its exact path after a
// wrong guess and the count for the k-th smallest superblock there, which
// clustered values with far jumps take once groups of max_group_passes
// run after wrong guesses: 503,032 bytes with GCC 12's x86-64 release build
// (the AVX-512 kernel), 495,480 with Clang 14's.
constexpr std::size_t sort_stack_bytes = std::size_t{492} * 1024;

// How many passes one read of a suffix of `length` elements serves, or 0
// when the suffix is too short for a group to pay.
int passes_per_read(std::ptrdiff_t length);

// The selection sort itself, with the exchange as a parameter so that tests
// can watch every one: at pass i, the first position m of the smallest value
// of [first + i, first + count); exchange(first + i, first + m) when m != i.
// While passes_for(length of the suffix) is not 0, that many passes at a time
// are served by group_minima (find_group_minima's parameters), then the rest
// one by one.
template <class Exchange, class PassesFor, class GroupMinima>
void selection_sort_with(std::int32_t* first, std::int32_t count, Exchange exchange,
                         [[maybe_unused]] PassesFor passes_for,
                         [[maybe_unused]] GroupMinima group_minima)
{
    if (count <= 0)
        return;
    std::int32_t* const last = first + count;
    std::int32_t* position = first;
#if SELSORT_HAVE_PASS_GROUPS
    // Long suffixes: each group of passes costs one read of the suffix.
    group_guess guess;
    for (int passes; (passes = passes_for(last - position)) != 0;) {
        std::int32_t minimum_at[max_group_passes];
        group_minima(position, last, passes, guess, minimum_at);
        for (int t = 0; t < passes; ++t, ++position)
            if (minimum_at[t] != t)
                exchange(position, position - t + minimum_at[t]);
    }
#endif
    // The final pass, over one element, could change nothing and is left out.
    for (; last - position > 1; ++position) {
        // The earliest of equal minima is taken: a later one would exchange
        // equal values when `position` already holds one.
        std::int32_t* const smallest = find_first_minimum(position, last);
        if (smallest != position)
            exchange(position, smallest);
    }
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

#endif
